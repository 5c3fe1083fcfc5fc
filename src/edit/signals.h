// The signals that come while the user edits a line. calcola handles them itself rather than
// through readline's handlers (rl_catch_signals): a signal that ends the program must end it at
// once, stopped or in the background, with the terminal's modes put back only where the program
// has the terminal (setting them from the background would stop it instead: "Stopped (tty
// output)"); and Ctrl-C, Ctrl-Z and a resize act while the reader waits for a key, not inside a
// handler.
#pragma once

#include <array>
#include <csignal>
#include <string_view>

namespace calcola {

// What came since it was last asked; the handlers only take note, the key reader acts.
struct signal_news {
  bool interrupted = false;  // Ctrl-C
  bool stop = false;         // Ctrl-Z
  bool continued = false;    // after a stop that calcola did not make itself (SIGSTOP)
  bool resized = false;
};

// For the life of the editor: Ctrl-C, in editing or between two lines, and the descriptor that
// tells the key reader that a signal came.
class signal_watch {
 public:
  signal_watch();
  ~signal_watch();
  signal_watch(const signal_watch&) = delete;
  signal_watch& operator=(const signal_watch&) = delete;

  // False when the pipe could not be made: no editor then.
  [[nodiscard]] bool ready() const { return wake_read >= 0; }
  // Readable from the moment a signal comes until take_news.
  [[nodiscard]] int wake_descriptor() const { return wake_read; }
  signal_news take_news();

  // Stops the program, with the terminal's modes left as they are, the way Ctrl-Z would have
  // without a handler; returns once the shell continues it.
  static void stop_program();

 private:
  int wake_read = -1;
  struct sigaction interrupt_before {};
};

// While a line is edited: Ctrl-Z, a resize, a continuation, and the signals that end the
// program (SIGTERM, SIGHUP, SIGQUIT), which first put back the modes that `terminal` has now
// and write `on_leaving` to it (what turns bracketed paste off) when the program has the
// terminal.
class editing_signals {
 public:
  // SIGTSTP, SIGCONT, SIGWINCH, SIGTERM, SIGHUP, SIGQUIT.
  static constexpr std::size_t handled_count = 6;

  editing_signals(int terminal, std::string_view on_leaving);
  ~editing_signals();
  editing_signals(const editing_signals&) = delete;
  editing_signals& operator=(const editing_signals&) = delete;

 private:
  std::array<struct sigaction, handled_count> before{};
};

}  // namespace calcola

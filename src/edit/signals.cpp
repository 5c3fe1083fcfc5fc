// The signals that come while a line is edited, handled by calcola: noted and passed to the
// reader, or, for those that end the program, ended at once with the terminal's modes put back.
#include "edit/signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace calcola {

namespace {

// What the handlers note and the descriptors they reach: a global, as the one thing a signal
// handler can reach.
struct handler_state {
  volatile std::sig_atomic_t interrupted = 0;
  volatile std::sig_atomic_t stop = 0;
  volatile std::sig_atomic_t continued = 0;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t wake_write = -1;
  // The terminal while a line is edited, with its modes from before; -1 between lines, when
  // readline has already put them back.
  volatile std::sig_atomic_t editing_terminal = -1;
  termios cooked{};
  // What the terminal is sent before the program ends: a handler can write, not allocate.
  static constexpr std::size_t leaving_capacity = 32;
  std::array<char, leaving_capacity> leaving{};
  volatile std::sig_atomic_t leaving_size = 0;
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
handler_state shared;

// sigaction and sigprocmask fail only for a signal number, or a `how`, that is not valid
// (EINVAL): every one here is a constant that is, so what they return is not looked at.
constexpr std::array<int, editing_signals::handled_count> editing_signal_numbers = {
    SIGTSTP, SIGCONT, SIGWINCH, SIGTERM, SIGHUP, SIGQUIT};

void wake() {
  const int saved = errno;
  const char byte = 0;
  // A full pipe already wakes the reader; nothing is lost by a write that fails.
  if (shared.wake_write >= 0) (void)write(shared.wake_write, &byte, 1);
  errno = saved;
}

void on_interrupt(int /*signal*/) {
  shared.interrupted = 1;
  wake();
}

void on_editing_signal(int signal) {
  if (signal == SIGTSTP) shared.stop = 1;
  if (signal == SIGCONT) shared.continued = 1;
  if (signal == SIGWINCH) shared.resized = 1;
  wake();
}

// Runs once (SA_RESETHAND): the terminal's modes, if the program has the terminal, then the
// signal again, which now ends the program as it would have without a handler. In the
// background the modes are the shell's business: setting them from there would stop the program
// instead of ending it, and a stop has put them back already.
void on_termination(int signal) {
  const int terminal = shared.editing_terminal;
  if (terminal >= 0 && tcgetpgrp(terminal) == getpgrp()) {
    tcsetattr(terminal, TCSADRAIN, &shared.cooked);
    // Nothing is lost by a write that fails: the program ends either way.
    (void)write(STDOUT_FILENO, shared.leaving.data(),
                static_cast<std::size_t>(shared.leaving_size));
  }
  raise(signal);
}

bool ends_program(int signal) { return signal == SIGTERM || signal == SIGHUP || signal == SIGQUIT; }

// The signals whose news take_news reads, held while it reads them so that none is lost.
sigset_t news_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGINT, SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&set, signal);
  return set;
}

bool take(volatile std::sig_atomic_t& flag) {
  const bool was = flag != 0;
  flag = 0;
  return was;
}

}  // namespace

signal_watch::signal_watch() {
  std::array<int, 2> ends{};
  if (pipe(ends.data()) != 0) return;
  for (const int end : ends) {
    const int flags = fcntl(end, F_GETFL);
    // A wake pipe left blocking would hang take_news' draining: without it there is no watch,
    // as when the pipe cannot be made.
    if (flags < 0 || fcntl(end, F_SETFL, flags | O_NONBLOCK) != 0 ||
        fcntl(end, F_SETFD, FD_CLOEXEC) != 0) {
      close(ends[0]);
      close(ends[1]);
      return;
    }
  }
  wake_read = ends[0];
  shared.wake_write = ends[1];
  // No SA_RESTART: a read that Ctrl-C interrupts must return.
  struct sigaction on_ctrl_c {};
  on_ctrl_c.sa_handler = &on_interrupt;
  sigemptyset(&on_ctrl_c.sa_mask);
  sigaction(SIGINT, &on_ctrl_c, &interrupt_before);
}

signal_watch::~signal_watch() {
  if (wake_read < 0) return;
  sigaction(SIGINT, &interrupt_before, nullptr);
  const int wake_write = shared.wake_write;
  shared.wake_write = -1;
  close(wake_write);
  close(wake_read);
}

signal_news signal_watch::take_news() {
  constexpr std::size_t drain_size = 64;
  std::array<char, drain_size> drained{};
  while (read(wake_read, drained.data(), drained.size()) > 0) {
  }
  const sigset_t held = news_signals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &held, &before);
  signal_news news;
  news.interrupted = take(shared.interrupted);
  news.stop = take(shared.stop);
  news.continued = take(shared.continued);
  news.resized = take(shared.resized);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return news;
}

void signal_watch::stop_program() {
  struct sigaction stop_default {};
  stop_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_default.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop_default, &ours);
  const int terminal = shared.editing_terminal;
  shared.editing_terminal = -1;
  raise(SIGTSTP);
  shared.editing_terminal = terminal;
  sigaction(SIGTSTP, &ours, nullptr);
  // The continuation is this stop's own: the caller redraws the line once.
  shared.continued = 0;
}

editing_signals::editing_signals(int terminal, std::string_view on_leaving) {
  // Too long a text is left out rather than cut: a sequence cut short would be worse.
  const std::size_t size = on_leaving.size() <= shared.leaving.size() ? on_leaving.size() : 0;
  std::copy_n(on_leaving.begin(), size, shared.leaving.begin());
  shared.leaving_size = static_cast<std::sig_atomic_t>(size);
  if (tcgetattr(terminal, &shared.cooked) == 0) {
    // The modes are in place before a handler can see the terminal.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    shared.editing_terminal = terminal;
  }
  for (std::size_t i = 0; i < editing_signal_numbers.size(); ++i) {
    const int signal = editing_signal_numbers.at(i);
    struct sigaction handler {};
    handler.sa_handler = ends_program(signal) ? &on_termination : &on_editing_signal;
    if (ends_program(signal)) handler.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&handler.sa_mask);
    // What the shell ignores (SIGHUP under nohup, Ctrl-Z without job control) stays ignored:
    // asked first, so that no such signal can reach a handler of ours in between.
    sigaction(signal, nullptr, &before.at(i));
    if (before.at(i).sa_handler == SIG_IGN && signal != SIGWINCH && signal != SIGCONT) continue;
    sigaction(signal, &handler, nullptr);
  }
}

editing_signals::~editing_signals() {
  for (std::size_t i = 0; i < editing_signal_numbers.size(); ++i) {
    sigaction(editing_signal_numbers.at(i), &before.at(i), nullptr);
  }
  shared.editing_terminal = -1;
}

}  // namespace calcola

// The built program as a child process whose standard input and output are pipes held by the
// test, so that a test can type answers, read prompts and see how the program ended.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calcola::testing {

class child_process {
 public:
  using clock = std::chrono::steady_clock;

  struct ending {
    bool killed_by_broken_pipe = false;
    int exit_status = -1;  // -1 when a signal ended it
  };

  // Empty where this helper works; otherwise why it does not, for the test to skip with.
  static std::string_view unsupported_reason();

  // Starts `program` with no arguments. With `ignore_broken_pipes`, a write to a closed pipe
  // fails in the program instead of killing it. The test itself is never killed by one: a
  // write to a program that has ended fails the write.
  explicit child_process(const char* program, bool ignore_broken_pipes = false);
  // Starts `program` with `arguments`, and its standard error on a pipe of its own too, for
  // run_to_end.
  child_process(const char* program, const std::vector<std::string>& arguments);
  child_process(const child_process&) = delete;
  child_process& operator=(const child_process&) = delete;
  // Closes both pipes and kills the program if it still runs.
  ~child_process();

  bool started() const;

  // Writes what the pipe takes, waiting up to `wait` for room; the bytes written, or nothing
  // once the program has closed its input.
  std::optional<std::size_t> write_some(std::string_view text, std::chrono::milliseconds wait);
  // Writes all of `text`; false when the program closed its input first.
  bool write_all(std::string_view text);

  // Appends what the program writes next to `printed`; false when nothing came by `deadline`
  // or the output has ended (then at_end()).
  bool read_some(std::string& printed, clock::time_point deadline);
  bool at_end() const { return output_ended; }

  void close_input();
  void close_output();

  // How the program ended, waiting for it up to `deadline`; nothing while it still runs.
  std::optional<ending> wait_for_end(clock::time_point deadline);

  struct run {
    std::string out;
    std::string err;  // empty unless started with arguments
    ending how;
  };
  // Writes `input` and closes it, reading both outputs meanwhile, so that neither pipe fills
  // while the program waits on the other, up to their end; then how the program ended. Nothing
  // when that has not happened by `deadline`. Input the program leaves unread is dropped.
  std::optional<run> run_to_end(std::string_view input, clock::time_point deadline);

 private:
  // Forks and runs argv[0] with `argv`, a null-terminated list; with `own_errors`, its
  // standard error goes to a pipe of its own.
  void start(const char* const* argv, bool ignore_broken_pipes, bool own_errors);

  struct state;  // what the system needs to hold a child: its id and its pipes
  std::unique_ptr<state> system;
  bool output_ended = false;
};

}  // namespace calcola::testing

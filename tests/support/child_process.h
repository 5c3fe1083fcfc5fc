// The built program as a child process whose standard input and output are pipes held by the
// test, so that a test can type answers, read prompts and see how the program ended.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

 private:
  struct state;  // what the system needs to hold a child: its id and the two pipes
  std::unique_ptr<state> system;
  bool output_ended = false;
};

}  // namespace calcola::testing

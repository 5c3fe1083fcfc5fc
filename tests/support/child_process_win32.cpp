#include "support/child_process.h"

namespace calcola::testing {

// Nothing runs a child here yet: the tests that need one skip themselves with this reason, and
// the transcripts (ctest --preset windows, under wine) cover the program's own input and output.
struct child_process::state {};

std::string_view child_process::unsupported_reason() {
  return "driving a child process through pipes is written for POSIX systems only";
}

child_process::child_process(const char*, bool) : system(std::make_unique<state>()) {}
child_process::child_process(const char*, const std::vector<std::string>&)
    : system(std::make_unique<state>()) {}
void child_process::start(const char* const*, bool, bool) {}
child_process::~child_process() = default;
bool child_process::started() const { return false; }
std::optional<std::size_t> child_process::write_some(std::string_view, std::chrono::milliseconds) {
  return std::nullopt;
}
bool child_process::write_all(std::string_view) { return false; }
bool child_process::read_some(std::string&, clock::time_point) { return false; }
void child_process::close_input() {}
void child_process::close_output() {}
std::optional<child_process::ending> child_process::wait_for_end(clock::time_point) {
  return std::nullopt;
}
std::optional<child_process::run> child_process::run_to_end(std::string_view, clock::time_point) {
  return std::nullopt;
}

}  // namespace calcola::testing

// calcola: reads expressions on standard input, prints their values on standard output; or,
// given arguments, answers them once.
#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <system_error>

#include "console/command_line.h"
#include "console/main_loop.h"
#include "edit/line_editor.h"
#include "platform/standard_streams.h"
#include "wording/exit_status.h"
#include "wording/script_messages.h"

namespace {

int run(std::istream& in, std::ostream& out) {
  // At a terminal the user edits the lines; pipes and files keep the plain stream.
  if (const auto editor = calcola::open_line_editor(out)) {
    return calcola::run_main_loop(*editor, out);
  }
  return calcola::run_main_loop(in, out);
}

// Output that never reached its file (a full disk, a closed standard output) is a failure, said
// once, as the run ends, with the system's reason: a script that checks the status must not go
// on with a short file. A run that failed already keeps its own status.
int checked(int status, std::ostream& out, const calcola::output_buffer& output,
            std::ostream& err) {
  (void)out.flush();
  const std::error_code fault = output.fault();
  if (!fault) return status;
  (void)calcola::wording::complain(err, calcola::status_failed, fault.message());
  return status == calcola::status_answered ? calcola::status_failed : status;
}

}  // namespace

int main(int argc, char* argv[]) {
  calcola::output_buffer output(calcola::standard_output);
  std::ostream out(&output);
  calcola::output_buffer errors(calcola::standard_error);
  std::ostream err(&errors);
  // Reading flushes the output first, then the complaints, so every prompt, and every row's
  // result and complaint in the table mode, is out before the program waits.
  calcola::input_buffer input(calcola::standard_input, out, &err);
  std::istream in(&input);
  const std::span<const char* const> arguments(argv + 1, static_cast<std::size_t>(argc - 1));
  const std::optional<int> answered = calcola::run_command_line(arguments, in, out, err);
  // The complaints still pending go out as their buffer goes.
  return checked(answered ? *answered : run(in, out), out, output, err);
}

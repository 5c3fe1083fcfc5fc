// The program's arguments as the command line reads them: the options, with their values, and
// the operands in their order.
#pragma once

#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "table/table_options.h"

namespace calcola {

// What the arguments ask for.
struct request {
  bool table = false;
  // An option that only a script's forms take: no dialogue then.
  bool for_script = false;
  // The help or the version, when asked for: shown, and nothing else done.
  std::string_view shown;
  table_options options;
  // The first option that only the table mode reads, as written, for the complaint without -t.
  std::string_view table_only;
  std::vector<std::string_view> operands;
};

// Reads the program's arguments (without its own name) into `asked`: status_answered, or
// status_bad_usage after the complaint on `err`.
int read_arguments(std::span<const char* const> arguments, request& asked, std::ostream& err);

// Every NAME=VALUE and NAME=COLUMN has a name before its "=".
[[nodiscard]] bool is_assignment(std::string_view argument);

}  // namespace calcola

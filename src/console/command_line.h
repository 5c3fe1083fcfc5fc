// The program's arguments: help, version, one expression evaluated for a script, or one
// expression over tables of values read from files or standard input.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <span>

#include "wording/exit_status.h"

namespace calcola {

// Runs what `arguments` (the program's, without its own name) ask for and returns the exit
// status; nothing, without touching any stream, when they ask for the interactive session
// (none at all, or only "--"). Only the table mode reads `in`.
std::optional<int> run_command_line(std::span<const char* const> arguments, std::istream& in,
                                    std::ostream& out, std::ostream& err);

}  // namespace calcola

// Reads one expression text into its infix sequence of symbols, registering its variables.
#pragma once

#include <memory>
#include <memory_resource>
#include <string>

#include "model/operation.h"
#include "model/symbol.h"
#include "model/symbol_store.h"
#include "scanner/parser.h"
#include "scanner/token_readers.h"
#include "translate/variable_registry.h"

namespace calcola {

class infix_reader {
 public:
  static constexpr int ok = 0;
  // The scanner recorded an error (a malformed number, for one).
  static constexpr int parsing_error = -2;
  // The text ended with a group open, or a closer came while none was open.
  static constexpr int parenthesis_error = -4;
  // An operator may not follow the operator read just before it.
  static constexpr int operator_error = -8;
  // An opener or an operand right after an operand, or no operand where one must begin.
  static constexpr int syntax_error = -16;

  // Reads the whole of `source`, up to its first zero byte. Without a shared registry the reader
  // makes one of its own and destroys it, with its variables, at teardown. The text's copies and
  // the symbols are made in `memory`, which must outlive the reader.
  infix_reader(const char* source, variable_registry* shared_registry,
               std::pmr::memory_resource* memory = std::pmr::get_default_resource());
  infix_reader(const infix_reader&) = delete;
  infix_reader& operator=(const infix_reader&) = delete;
  ~infix_reader() = default;

  // 0 when `current` may follow `previous`, else operator_error.
  [[nodiscard]] static int check_operator_pair(const operation* current, const operation* previous);

  // Declared so that teardown runs: symbols, then the registry, then the scanner.
  std::pmr::string text;  // with every ',' turned into '.'
  char decimal_separator;
  std::unique_ptr<parser> scanner;

 private:
  std::unique_ptr<variable_registry> owned_registry;  // null when the registry is shared

 public:
  variable_registry* registry;
  symbol_store infix;  // text order; owns every symbol read
  int status;

 private:
  struct reading_state;
  [[nodiscard]] int read_infix();
  [[nodiscard]] int read_operator(const operation& op, reading_state& state);
  [[nodiscard]] int read_operand(reading_state& state);
  void read_variable();
  [[nodiscard]] const operation* find_operation() const;
};

}  // namespace calcola

// Reads one expression text into its infix sequence of symbols, registering its variables.
#pragma once

#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>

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

  [[nodiscard]] int status() const { return status_; }
  // Text order; the reader owns every symbol in it.
  [[nodiscard]] const symbol_store& infix() const { return infix_; }
  // The shared registry, or the reader's own.
  [[nodiscard]] variable_registry* registry() const { return registry_; }
  // The text as read: every ',' turned into '.'.
  [[nodiscard]] std::string_view text() const { return text_; }
  // Where the reading stopped, in bytes from the text's start: on a failed status, the first
  // character the reader could not take (the text's length when it ended too soon).
  [[nodiscard]] std::size_t stopped_at() const { return scanner->place(); }

  // 0 when `current` may follow `previous`, else operator_error.
  [[nodiscard]] static int check_operator_pair(const operation* current, const operation* previous);

 private:
  struct reading_state;
  [[nodiscard]] int read_infix();
  [[nodiscard]] int read_operator(const operation& op, reading_state& state);
  [[nodiscard]] int read_operand(reading_state& state);
  void read_variable();
  [[nodiscard]] const operation* find_operation() const;

  // Made in this order and torn down in the other: the symbols first, then the registry with
  // its variables (unless it is shared), then the scanner and the text it reads.
  std::pmr::string text_;
  char decimal_separator;
  std::unique_ptr<parser> scanner;
  std::unique_ptr<variable_registry> owned_registry;  // null when the registry is shared
  variable_registry* registry_;
  symbol_store infix_;
  int status_;
};

}  // namespace calcola

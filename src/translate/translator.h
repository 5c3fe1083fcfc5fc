// Turns one expression text into its postfix sequence.
#pragma once

#include <memory_resource>
#include <span>
#include <vector>

#include "model/symbol.h"
#include "translate/infix_reader.h"
#include "translate/variable_registry.h"

namespace calcola {

class translator {
 public:
  // Everything the line needs is made in `memory`, which must outlive the translator.
  translator(const char* text, variable_registry* shared_registry,
             std::pmr::memory_resource* memory = std::pmr::get_default_resource());
  translator(const translator&) = delete;
  translator& operator=(const translator&) = delete;
  ~translator() = default;

  // The reader's status: 0 when the text was read whole and converted.
  [[nodiscard]] int status() const { return status_; }
  // Fixed once the translator is made: an evaluator checks it once and relies on it after.
  // Empty when the reading failed.
  [[nodiscard]] std::span<const symbol* const> postfix() const { return postfix_; }
  [[nodiscard]] variable_registry* registry() const { return reader_.registry(); }
  [[nodiscard]] const infix_reader& reader() const { return reader_; }

 private:
  using sequence = std::pmr::vector<const symbol*>;

  // Operator-precedence conversion of the reader's infix sequence.
  [[nodiscard]] sequence to_postfix(std::pmr::memory_resource* memory) const;

  infix_reader reader_;
  int status_;
  // Borrowed: every symbol is owned by the reader.
  const sequence postfix_;
};

}  // namespace calcola

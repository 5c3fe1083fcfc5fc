// Turns one expression text into its postfix sequence.
#pragma once

#include <memory_resource>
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

  // Operator-precedence conversion of the reader's infix sequence; always returns 0.
  [[nodiscard]] int to_postfix();

  // Borrowed: every symbol is owned by reader.infix.
  std::pmr::vector<symbol*> postfix;
  variable_registry* registry = nullptr;
  // Borrowed; empty before and after the conversion. Used as a stack, only its top is touched.
  std::pmr::vector<symbol*> operators;
  infix_reader reader;
  int status;

 private:
  // At a closer: empties the stack down to the innermost opener; a function goes to the output.
  void close_group();
  void push_operator(symbol& s, const operation& op);
};

}  // namespace calcola

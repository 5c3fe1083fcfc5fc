// Computes the number of a postfix sequence on an operand stack.
#pragma once

#include <deque>

#include "model/operation.h"
#include "model/symbol.h"
#include "scanner/token_readers.h"
#include "translate/translator.h"
#include "translate/variable_registry.h"

namespace calcola {

class evaluator {
 public:
  static constexpr int ok = 0;
  // Too few operands for an operation, an operation with nothing to compute, or not exactly
  // one operand left at the end.
  static constexpr int evaluation_error = -1;

  // Over a translator whose status is 0.
  explicit evaluator(translator& source);
  evaluator(const evaluator&) = delete;
  evaluator& operator=(const evaluator&) = delete;

  // Reads the variables' current numbers, so it may run again after they change.
  double evaluate();
  void apply(const operation& op);

  translator* source;            // borrowed
  variable_registry* registry;   // borrowed: the translator's
  std::deque<symbol*> operands;  // borrowed: symbols of the postfix sequence or temporaries
  symbol_store temporaries;      // owns every result symbol, until teardown
  int error = ok;
};

}  // namespace calcola

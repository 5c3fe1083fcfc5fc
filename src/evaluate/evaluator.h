// Computes the number of a postfix sequence on an operand stack.
#pragma once

#include <memory_resource>
#include <vector>

#include "model/operation.h"
#include "model/symbol.h"
#include "model/symbol_store.h"
#include "translate/translator.h"
#include "translate/variable_registry.h"

namespace calcola {

class evaluator {
 public:
  static constexpr int ok = 0;
  // Too few operands for an operation, an operation with nothing to compute, or not exactly
  // one operand left at the end.
  static constexpr int evaluation_error = -1;

  // Over a translator whose status is 0. The results are made in `memory`, which must outlive
  // the evaluator.
  explicit evaluator(translator& source,
                     std::pmr::memory_resource* memory = std::pmr::get_default_resource());
  evaluator(const evaluator&) = delete;
  evaluator& operator=(const evaluator&) = delete;

  // Reads the variables' current numbers, so it may run again after they change.
  double evaluate();
  void apply(const operation& op);

  translator* source;           // borrowed
  variable_registry* registry;  // borrowed: the translator's
  // Borrowed: symbols of the postfix sequence or temporaries. Used as a stack, only its top is
  // touched.
  std::pmr::vector<symbol*> operands;
  symbol_store temporaries;  // owns every result symbol, until teardown
  int error = ok;
};

}  // namespace calcola

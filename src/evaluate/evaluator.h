// Computes the number of a postfix sequence on an operand stack.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <vector>

#include "model/operation.h"
#include "model/symbol.h"
#include "model/symbol_store.h"
#include "translate/translator.h"
#include "translate/variable_registry.h"

namespace calcola {

// Borrowed symbols, of which only the top is touched. Its storage only grows, to the deepest
// stack an evaluation has built, so evaluating again allocates nothing.
class operand_stack {
 public:
  explicit operand_stack(std::pmr::memory_resource* memory) : slots(memory) {}

  std::size_t size() const { return depth; }
  bool empty() const { return depth == 0; }

 private:
  friend class evaluator;  // pushes and pops through a pointer of its own while it walks

  std::pmr::vector<symbol*> slots;  // only the first `depth` are on the stack
  std::size_t depth = 0;
};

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

  // Reads the variables' current numbers, so it may run again after they change. Each run
  // reuses the result symbols of the one before, so running again takes no more memory.
  double evaluate();

  translator* source;           // borrowed
  variable_registry* registry;  // borrowed: the translator's
  operand_stack operands;
  // Owns every result symbol, until teardown: one for each operation that an evaluation
  // reached, so never more than the sequence has operations.
  symbol_store temporaries;
  int error = ok;

 private:
  class walk;
  symbol_store::iterator next_result;  // of `temporaries`, the next one to reuse
};

}  // namespace calcola

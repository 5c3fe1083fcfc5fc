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

// The operands of the walk, each held as the number its symbol gives when it is pushed: the
// number of a constant, or the current number of the variable's holder. Nothing can change a
// variable while a walk runs, so that is the number the symbol itself would give when the
// operand is popped, and an operation finds its operands without going back to their symbols. The
// stack grows downwards from the end of its storage, so that the operands of an operation lie in
// the order its callback reads them: the top first. Its storage is sized once, to the deepest stack
// the sequence builds, so evaluating again allocates nothing.
class operand_stack {
 public:
  explicit operand_stack(std::pmr::memory_resource* memory) : slots(memory) {}

  [[nodiscard]] std::size_t size() const { return depth; }
  [[nodiscard]] bool empty() const { return depth == 0; }

 private:
  friend class evaluator;  // pushes and pops through a pointer of its own while it walks

  std::pmr::vector<double> slots;  // only the last `depth` are on the stack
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
  explicit evaluator(translator& translation,
                     std::pmr::memory_resource* memory = std::pmr::get_default_resource());
  evaluator(const evaluator&) = delete;
  evaluator& operator=(const evaluator&) = delete;
  evaluator(evaluator&&) = delete;
  evaluator& operator=(evaluator&&) = delete;
  ~evaluator() = default;

  // Reads the variables' current numbers, so it may run again after they change. Each run
  // rewrites the result symbols of the one before, so running again takes no more memory.
  double evaluate();

  translator* source;           // borrowed
  variable_registry* registry;  // borrowed: the translator's
  operand_stack operands;
  // Owns every result symbol, until teardown: one for each operation that an evaluation
  // reached, so never more than the sequence has operations.
  symbol_store temporaries;
  int error = ok;

 private:
  // How far a walk of the sequence can go, worked out at the first evaluation rather than
  // tested at every operation, as the sequence is the same at every evaluation; with the stack
  // room and the result symbols that such a walk needs.
  void prepare();

  // `temporaries` in the order of their operations, for the walk.
  std::pmr::vector<symbol*> results;
  // The sequence as prepare() saw it: one edited since (only a test does that) is checked again.
  // Before the first evaluation they match only an empty sequence, which needs no preparing:
  // nothing in it runs, and it is not one expression.
  symbol* const* prepared_begin = nullptr;
  symbol* const* prepared_end = nullptr;
  // The end of the symbols from the start that can run: up to the first operation that has too
  // few operands or nothing to compute, or all of them.
  symbol* const* runnable_end = nullptr;
  double* stack_bottom = nullptr;      // the end of the operand stack's storage
  std::size_t reached_operations = 0;  // among the runnable symbols
  bool well_formed = false;            // all of them run and leave exactly one operand
};

}  // namespace calcola

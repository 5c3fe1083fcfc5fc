// Computes the number of a postfix sequence on an operand stack.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <span>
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

  // Over a postfix sequence, which must outlive the evaluator and which it reads as it is now:
  // it is checked here, once, and each evaluation walks it without testing a step. The
  // results are made in `memory`, which must outlive the evaluator.
  evaluator(std::span<const symbol* const> sequence, variable_registry* registry,
            std::pmr::memory_resource* memory = std::pmr::get_default_resource());
  // Over a translator whose status is 0; its sequence is fixed from its making on.
  explicit evaluator(const translator& translation,
                     std::pmr::memory_resource* memory = std::pmr::get_default_resource())
      : evaluator(translation.postfix(), translation.registry(), memory) {}
  evaluator(const evaluator&) = delete;
  evaluator& operator=(const evaluator&) = delete;
  evaluator(evaluator&&) = delete;
  evaluator& operator=(evaluator&&) = delete;
  ~evaluator() = default;

  // Reads the variables' current numbers, so it may run again after they change. Each run
  // rewrites the result symbols of the one before, so running again takes no more memory.
  double evaluate();

  // 0, or evaluation_error after an evaluation that failed; the next one sets it again.
  [[nodiscard]] int error() const { return error_; }
  // Borrowed: the translator's, through which a caller sets the line's variables.
  [[nodiscard]] variable_registry* registry() const { return registry_; }
  // What a failed evaluation left on the stack; empty after one that succeeded.
  [[nodiscard]] const operand_stack& operands() const { return operands_; }
  // Every result symbol, one for each operation that an evaluation reaches, so never more than
  // the sequence has operations. The evaluator owns them until teardown.
  [[nodiscard]] const symbol_store& temporaries() const { return temporaries_; }

 private:
  std::span<const symbol* const> source;  // borrowed
  variable_registry* registry_;           // borrowed
  operand_stack operands_;
  symbol_store temporaries_;
  // `temporaries_` in the order of their operations, for the walk.
  std::pmr::vector<symbol*> results;
  // The end of the symbols from the start that can run: up to the first operation that has too
  // few operands or nothing to compute, or all of them.
  const symbol* const* runnable_end = nullptr;
  double* stack_bottom = nullptr;  // the end of the operand stack's storage
  bool well_formed = false;        // all of them run and leave exactly one operand
  int error_ = ok;
};

}  // namespace calcola

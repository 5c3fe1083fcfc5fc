// The postfix walk: checked once when the evaluator is made, then run for every evaluation.
#include "evaluate/evaluator.h"

#include <algorithm>

namespace calcola {

namespace {

// Whether an operation can run with `depth` operands on the stack: its callback reads `arity`
// of them, in place, and leaves one number in their stead.
bool can_apply(const operation& op, std::size_t depth) {
  const auto arity = static_cast<std::size_t>(op.arity);
  return op.callback != nullptr && arity >= 1 && arity <= max_arity && depth >= arity;
}
// The walk moves the stack's top for an operation of one operand or of two.
static_assert(max_arity == 2);

// The four arithmetic operators computed in place, the rest through their callbacks: a call
// through a pointer costs more than the arithmetic itself, and these are most of the operations
// of a line. With the two tests below (the arity, and in variable::get_value the holder), it is
// what brings evaluating again with new values from about 1.2 to about 1.1 times muparser's time
// on the 40-token line (bench/ratios.py, bm_handle_long).
double compute(const operation& op, const double* operands) {
  const callback_type callback = op.callback;
  if (callback == &add) return add(operands);
  if (callback == &subtract) return subtract(operands);
  if (callback == &multiply) return multiply(operands);
  if (callback == &divide) return divide(operands);
  return callback(operands);
}

}  // namespace

evaluator::evaluator(std::span<const symbol* const> sequence, variable_registry* registry,
                     std::pmr::memory_resource* memory)
    : source(sequence),
      registry_(registry),
      operands_(memory),
      temporaries_(memory),
      results(memory) {
  // How far a walk can go, with the stack room and the result symbols that it needs.
  std::size_t depth = 0;
  std::size_t deepest = 0;
  std::size_t length = 0;
  std::size_t reached = 0;
  for (; length < source.size(); ++length) {
    if (const operation* op = source[length]->get_operation()) {
      if (!can_apply(*op, depth)) break;
      depth = depth - static_cast<std::size_t>(op->arity) + 1;
      ++reached;
    } else {
      deepest = std::max(deepest, ++depth);
    }
  }
  runnable_end = source.data() + length;
  well_formed = length == source.size() && depth == 1;
  operands_.slots.resize(deepest);
  stack_bottom = operands_.slots.data() + operands_.slots.size();
  results.reserve(reached);
  while (results.size() < reached) results.push_back(&temporaries_.emplace_back(0.0));
}

// No test of depth, room or callback in the walk: the making has made sure that none can fail
// among the runnable symbols. The walk pushes on an empty stack whose bottom is `stack_bottom`,
// towards lower addresses, and passes the callback the top of the stack itself as its array of
// operands; the n-th operation also writes its number into the n-th result symbol.
double evaluator::evaluate() {
  double* top = stack_bottom;
  symbol* const* result = results.data();
  for (const symbol* const* step = source.data(); step != runnable_end; ++step) {
    const symbol* const s = *step;
    if (s->kind() != symbol::kind_operation) {
      *--top = s->operand_value();
      continue;
    }
    const operation& op = *s->get_operation();
    const double number = compute(op, top);
    // The result takes the place of the operands: one place less for two of them. Tested rather
    // than added, so that where the next step's operands lie does not wait for the table entry
    // to be read.
    if (op.arity == 2) ++top;
    *top = number;
    (*result++)->set_number(number);
  }
  if (well_formed) {
    error_ = ok;
    operands_.depth = 0;
    return *top;
  }
  // Stopped at an operation that could not run, or anything but exactly one operand left: the
  // line was not one expression, and there is no number to give.
  operands_.depth = static_cast<std::size_t>(stack_bottom - top);
  error_ = evaluation_error;
  return 0.0;
}

}  // namespace calcola

#include "evaluate/evaluator.h"

#include <algorithm>

namespace calcola {

namespace {

// Whether an operation can run with `depth` operands on the stack: its callback reads `arity`
// of them, in place, and leaves one number in their stead.
bool can_apply(const operation& op, std::size_t depth) {
  const auto arity = static_cast<std::size_t>(op.arity);
  return op.callback != nullptr && arity >= 1 && depth >= arity;
}

// No test of depth, room or callback here: prepare() has made sure that none can fail among the
// runnable symbols. The walk pushes on an empty stack whose bottom is `top`, towards lower
// addresses, and passes the callback the top of the stack itself as its array of operands; the
// n-th operation also writes its number into the n-th of `results`. Returns the top after the
// last symbol. Apart from the evaluator, so that none of the evaluator's state takes a register
// across the callbacks.
double* walk(symbol* const* begin, symbol* const* end, double* top, symbol* const* results) {
  for (; begin != end; ++begin) {
    symbol* const s = *begin;
    if (s->kind != symbol::kind_operation) {
      *--top = s->operand_value();
      continue;
    }
    const operation& op = *s->get_operation();
    const double number = op.callback(top);
    top += op.arity;
    (*results++)->set_number(number);
    *--top = number;
  }
  return top;
}

}  // namespace

evaluator::evaluator(translator& translation, std::pmr::memory_resource* memory)
    : source(&translation),
      registry(translation.registry),
      operands(memory),
      temporaries(memory),
      results(memory) {}

void evaluator::prepare() {
  const auto& sequence = source->postfix;
  std::size_t depth = 0;
  std::size_t deepest = 0;
  std::size_t length = 0;
  std::size_t reached = 0;
  for (; length < sequence.size(); ++length) {
    if (const operation* op = sequence[length]->get_operation()) {
      if (!can_apply(*op, depth)) break;
      depth = depth - static_cast<std::size_t>(op->arity) + 1;
      ++reached;
    } else {
      deepest = std::max(deepest, ++depth);
    }
  }
  runnable_end = sequence.data() + length;
  reached_operations = reached;
  well_formed = length == sequence.size() && depth == 1;

  if (operands.slots.size() < deepest) operands.slots.resize(deepest);
  stack_bottom = operands.slots.data() + operands.slots.size();
  results.reserve(reached_operations);
  while (results.size() < reached_operations) results.push_back(&temporaries.emplace_back(0.0));
  prepared_begin = sequence.data();
  prepared_end = sequence.data() + sequence.size();
}

double evaluator::evaluate() {
  const auto& sequence = source->postfix;
  if (sequence.data() != prepared_begin || sequence.data() + sequence.size() != prepared_end) {
    prepare();
  }

  const double* const top = walk(prepared_begin, runnable_end, stack_bottom, results.data());
  if (well_formed) {
    error = ok;
    operands.depth = 0;
    return *top;
  }
  // Stopped at an operation that could not run, or anything but exactly one operand left: the
  // line was not one expression, and there is no number to give.
  operands.depth = static_cast<std::size_t>(stack_bottom - top);
  error = evaluation_error;
  return 0.0;
}

}  // namespace calcola

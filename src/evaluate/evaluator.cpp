#include "evaluate/evaluator.h"

#include <algorithm>
#include <array>
#include <span>

namespace calcola {

namespace {

// Whether an operation can run with `depth` operands on the stack. The walk pops operands
// into a buffer of max_arity, and every operation of the table takes one or two.
bool can_apply(const operation& op, std::size_t depth) {
  const auto arity = static_cast<std::size_t>(op.arity);
  return op.callback != nullptr && arity >= 1 && arity <= max_arity && depth >= arity;
}

// No test of depth, room or callback here: prepare() has made sure that none can fail among the
// runnable symbols. The walk pushes on an empty stack at `top`, and the n-th operation writes
// its number into the n-th of `results`. Returns the top after the last symbol. Apart from the
// evaluator, so that none of the evaluator's state takes a register across the callbacks.
symbol** walk(std::span<symbol* const> runnable, symbol** top, symbol* const* results) {
  static_assert(max_arity == 2, "the pops below are written out for one or two operands");
  for (symbol* s : runnable) {
    if (s->kind != symbol::kind_operation) {
      *top++ = s;
      continue;
    }
    const operation& op = *s->get_operation();
    // Filled up to the arity, which is all the callback reads: clearing it first would cost
    // every operation a store for nothing.
    std::array<double, max_arity> values;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    values[0] = (*--top)->operand_value();
    if (op.arity == max_arity) values[1] = (*--top)->operand_value();
    const double number = op.callback(values.data());
    symbol* const result = *results++;
    result->set_number(number);
    *top++ = result;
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
  runnable = length;
  reached_operations = reached;
  well_formed = length == sequence.size() && depth == 1;

  if (operands.slots.size() < deepest) operands.slots.resize(deepest);
  results.reserve(reached_operations);
  while (results.size() < reached_operations) results.push_back(&temporaries.emplace_back(0.0));
  prepared_begin = sequence.data();
  prepared_end = sequence.data() + sequence.size();
}

double evaluator::evaluate() {
  error = ok;
  const auto& sequence = source->postfix;
  if (sequence.data() != prepared_begin || sequence.data() + sequence.size() != prepared_end) {
    prepare();
  }

  symbol** const base = operands.slots.data();
  symbol** const top = walk(std::span(sequence.data(), runnable), base, results.data());
  operands.depth = static_cast<std::size_t>(top - base);
  // Stopped at an operation that could not run, or anything but exactly one operand left: the
  // line was not one expression, and there is no number to give.
  if (!well_formed) {
    error = evaluation_error;
    return 0.0;
  }
  operands.depth = 0;
  return top[-1]->operand_value();
}

}  // namespace calcola

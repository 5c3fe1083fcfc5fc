#include "evaluate/evaluator.h"

namespace calcola {

evaluator::evaluator(translator& translation, std::pmr::memory_resource* memory)
    : source(&translation), registry(translation.registry), operands(memory), temporaries(memory) {}

double evaluator::evaluate() {
  operands.clear();
  error = ok;
  for (symbol* s : source->postfix) {
    if (const operation* op = s->get_operation()) {
      apply(*op);
      if (error != ok) return 0.0;
    } else {
      operands.push_back(s);
    }
  }
  // Anything but exactly one operand means the line was not one expression: no number to give.
  if (operands.size() != 1) {
    error = evaluation_error;
    return 0.0;
  }
  const symbol* top = operands.back();
  operands.pop_back();
  return top->get_value();
}

void evaluator::apply(const operation& op) {
  const auto arity = static_cast<std::size_t>(op.arity);
  if (op.callback == nullptr || arity > max_arity || operands.size() < arity) {
    error = evaluation_error;
    return;
  }
  double values[max_arity];
  for (std::size_t i = 0; i < arity; ++i) {
    values[i] = operands.back()->operand_value();
    operands.pop_back();
  }
  operands.push_back(&temporaries.emplace_back(op.callback(values)));
}

}  // namespace calcola

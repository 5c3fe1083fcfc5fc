#include "translate/translator.h"

namespace calcola {

translator::translator(const char* text, variable_registry* shared_registry,
                       std::pmr::memory_resource* memory)
    : postfix(memory),
      operators(memory),
      reader(text, shared_registry, memory),
      // The conversion runs only over a reading that succeeded.
      status(reader.status != infix_reader::ok ? reader.status : to_postfix()) {
  registry = reader.registry;
}

int translator::to_postfix() {
  postfix.reserve(reader.infix.size());
  for (symbol& s : reader.infix) {
    const operation* op = s.get_operation();
    if (op == nullptr) {
      postfix.push_back(&s);
    } else if (op->opener) {
      operators.push_back(&s);
    } else if (op->closer) {
      close_group();
    } else {
      push_operator(s, *op);
    }
  }
  // Whatever is left goes out top first, openers included.
  while (!operators.empty()) {
    postfix.push_back(operators.back());
    operators.pop_back();
  }
  return infix_reader::ok;
}

void translator::push_operator(symbol& s, const operation& op) {
  // Popping on equal priority makes every two-operand operator, "^" too, associate to the left.
  while (!operators.empty() && operators.back()->get_operation()->priority >= op.priority) {
    postfix.push_back(operators.back());
    operators.pop_back();
  }
  operators.push_back(&s);
}

void translator::close_group() {
  while (!operators.empty()) {
    symbol* top = operators.back();
    operators.pop_back();
    const operation& op = *top->get_operation();
    if (op.opener) {
      if (op.is_function) postfix.push_back(top);
      return;
    }
    postfix.push_back(top);
  }
}

}  // namespace calcola

// The infix sequence to postfix order, by operator precedence.
#include "translate/translator.h"

#include <utility>

namespace calcola {

namespace {

// The operator-precedence conversion: symbols go in in text order, the postfix sequence comes
// out at the end.
class conversion {
 public:
  conversion(std::size_t length, std::pmr::memory_resource* memory)
      : postfix(memory), operators(memory) {
    postfix.reserve(length);
  }

  void take(const symbol& s) {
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
  std::pmr::vector<const symbol*> finish() {
    while (!operators.empty()) pop_to_output();
    return std::move(postfix);
  }

 private:
  void push_operator(const symbol& s, const operation& op) {
    // Popping on equal priority makes every two-operand operator, "^" too, associate to the
    // left.
    while (!operators.empty() && operators.back()->get_operation()->priority >= op.priority) {
      pop_to_output();
    }
    operators.push_back(&s);
  }

  // At a closer: empties the stack down to the innermost opener; a function goes to the output.
  void close_group() {
    while (!operators.empty()) {
      const symbol* top = operators.back();
      operators.pop_back();
      const operation& op = *top->get_operation();
      if (op.opener) {
        if (op.is_function) postfix.push_back(top);
        return;
      }
      postfix.push_back(top);
    }
  }

  void pop_to_output() {
    postfix.push_back(operators.back());
    operators.pop_back();
  }

  std::pmr::vector<const symbol*> postfix;
  // Used as a stack: only its top is ever touched.
  std::pmr::vector<const symbol*> operators;
};

}  // namespace

translator::translator(const char* text, variable_registry* shared_registry,
                       std::pmr::memory_resource* memory)
    : reader_(text, shared_registry, memory),
      status_(reader_.status()),
      // The conversion runs only over a reading that succeeded.
      postfix_(status_ == infix_reader::ok ? to_postfix(memory) : sequence(memory)) {}

translator::sequence translator::to_postfix(std::pmr::memory_resource* memory) const {
  conversion converted(reader_.infix().size(), memory);
  for (const symbol& s : reader_.infix()) converted.take(s);
  return converted.finish();
}

}  // namespace calcola

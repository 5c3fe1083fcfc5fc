#include "evaluate/evaluator.h"

#include <algorithm>
#include <memory>

namespace calcola {

// The state of one evaluation: the top of the operand stack and the next result symbol to
// reuse. Kept out of the evaluator so that the compiler can hold it in registers across the
// callbacks; the stack takes its depth back when the walk ends, however it ends.
class evaluator::walk {
 public:
  explicit walk(evaluator& e)
      : stack(e.operands),
        results(e.temporaries),
        base(stack.slots.data()),
        top(base),
        limit(base + stack.slots.size()),
        next_result(e.next_result) {
    next_result = results.begin();
  }
  walk(const walk&) = delete;
  walk& operator=(const walk&) = delete;
  ~walk() { stack.depth = depth(); }

  std::size_t depth() const { return static_cast<std::size_t>(top - base); }
  void push(symbol* s) {
    if (top == limit) grow();
    *top++ = s;
  }
  symbol* pop() { return *--top; }

  // One operation on the operands on top of the stack, its result pushed in their place.
  // False, with nothing popped, when it cannot run: too few operands, or nothing to compute.
  bool apply(const operation& op) {
    const auto arity = static_cast<std::size_t>(op.arity);
    if (op.callback == nullptr || arity > max_arity || depth() < arity) return false;
    static_assert(max_arity == 2, "the pops below are written out for one or two operands");
    double values[max_arity];
    values[0] = pop()->operand_value();
    if (arity == 2) values[1] = pop()->operand_value();
    push(make_result(op.callback(values)));
    return true;
  }

 private:
  // The n-th operation of every evaluation gets the storage of the n-th result of the
  // evaluation before; only an operation never reached yet adds a symbol.
  symbol* make_result(double number) {
    if (next_result == results.end()) {
      symbol& made = results.emplace_back(number);
      next_result = results.end();
      return &made;
    }
    symbol& reused = *next_result++;
    std::destroy_at(&reused);
    return std::construct_at(&reused, number);
  }

  void grow() {
    const std::size_t kept = depth();
    base = more_room(stack.slots);
    top = base + kept;
    limit = base + stack.slots.size();
  }
  // Out of line, and given the storage rather than the walk, so that the walk stays in
  // registers.
  [[gnu::noinline]] static symbol** more_room(std::pmr::vector<symbol*>& slots) {
    slots.resize(std::max<std::size_t>(16, slots.size() * 2));
    return slots.data();
  }

  operand_stack& stack;
  symbol_store& results;
  symbol** base;
  symbol** top;
  symbol** limit;
  // In the evaluator, not in a register: the stack's top has the better use for one.
  symbol_store::iterator& next_result;
};

evaluator::evaluator(translator& translation, std::pmr::memory_resource* memory)
    : source(&translation), registry(translation.registry), operands(memory), temporaries(memory) {}

double evaluator::evaluate() {
  error = ok;
  // Starts from an empty stack, whatever an earlier evaluation left on it.
  walk w(*this);
  for (symbol* s : source->postfix) {
    if (const operation* op = s->get_operation()) {
      if (!w.apply(*op)) {
        error = evaluation_error;
        return 0.0;
      }
    } else {
      w.push(s);
    }
  }
  // Anything but exactly one operand means the line was not one expression: no number to give.
  if (w.depth() != 1) {
    error = evaluation_error;
    return 0.0;
  }
  return w.pop()->get_value();
}

}  // namespace calcola

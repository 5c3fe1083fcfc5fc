// One element of an infix or postfix sequence: an operation, a constant or a variable.
//
// Every element is asked for its value alike, so the members are virtual and the kind (1, 2 or
// 4) tells them apart. A symbol points to its operator table entry, which outlives it; owns
// its constant; and owns a variable only when that variable is not its own holder, since a
// registered variable belongs to the registry and every symbol of its name shares it. Two
// choices are for speed and memory, each with its figure below: the class is final, and a
// constant lives inside the symbol instead of behind a pointer.
#pragma once

#include <cstdint>
#include <memory>

#include "model/operation.h"
#include "model/value.h"
#include "model/variable.h"

namespace calcola {

// The members stay virtual, but as nothing can derive from a symbol the compiler knows the
// target of every call through one and makes it directly: the evaluator calls operand_value
// once per operand. Evaluating the 40-token line again 20,000 times (bm_handle_long's line, as
// a session) takes 23.3 million instructions in the evaluator, 25.2 million without `final`
// (callgrind).
class symbol final {
 public:
  static constexpr int kind_operation = 1;
  static constexpr int kind_constant = 2;
  static constexpr int kind_variable = 4;

  // Kind 1: points to a table entry, which outlives every symbol.
  explicit symbol(const operation& op) : kind_(kind_operation) { target.op = &op; }
  // Kind 2: owns its value, which lives inside the symbol (not on the heap) and dies with it.
  explicit symbol(double number) : kind_(kind_constant) {
    std::construct_at(&target.constant, number);
  }
  // Kind 4 over a registered variable, which is its own holder and belongs to the registry. A
  // copy given so stays its caller's too: the symbol makes a copy of its own, as below.
  explicit symbol(variable& registered) : kind_(kind_variable) {
    target.var = registered.is_own_holder() ? &registered : make_copy(registered);
  }
  // Kind 4 over a copy of `source` that the symbol makes itself and destroys with it. A copy is
  // never its own holder, which is how the destructor tells it apart without a field of its
  // own; and as the symbol makes every copy it owns, no caller can hand it one it would not free.
  struct copy_tag {
    explicit copy_tag() = default;
  };
  static constexpr copy_tag copy_of{};
  symbol(copy_tag /*copy_of*/, const variable& source) : kind_(kind_variable) {
    target.var = make_copy(source);
  }

  // Targets are referred to by address: a symbol never moves.
  symbol(const symbol&) = delete;
  symbol& operator=(const symbol&) = delete;
  virtual ~symbol() {
    if (kind_ == kind_constant) {
      // The object there was built as a plain value, and value's destructor is not virtual: the
      // qualified name tells the compiler (clang warns otherwise) that no derived object can be
      // there.
      target.constant.value::~value();
    } else if (kind_ == kind_variable && !target.var->is_own_holder()) {
      std::unique_ptr<variable> owned(target.var);
    }
  }

  // The number of a constant or the current number of a variable's holder; 0 for an operation.
  [[nodiscard]] virtual double get_value() const {
    return kind_ == kind_operation ? 0.0 : operand_value();
  }
  // Only for kinds 2 and 4: skips the operation test on the evaluator's hot path.
  [[nodiscard]] virtual double operand_value() const {
    return kind_ == kind_constant ? target.constant.get_value() : target.var->get_value();
  }

  // Only for a constant: gives it a new number in place, so that a result symbol can be reused
  // by the next evaluation without being made again.
  void set_number(double number) { target.constant.set_value(number); }

  [[nodiscard]] int kind() const { return kind_; }
  [[nodiscard]] const operation* get_operation() const {
    return kind_ == kind_operation ? target.op : nullptr;
  }
  [[nodiscard]] const value* get_target_value() const {
    if (kind_ == kind_operation) return nullptr;
    return kind_ == kind_constant ? &target.constant : target.var;
  }
  [[nodiscard]] const variable* get_variable() const {
    return kind_ == kind_variable ? target.var : nullptr;
  }

 private:
  // Released to the symbol, whose destructor frees it: it is not its own holder.
  static variable* make_copy(const variable& source) {
    return std::make_unique<variable>(source).release();
  }

  const int kind_;

  // One of three, told apart by `kind`. A constant is held in place rather than pointed to: a
  // line holds millions of symbols, and every byte of each, like every separate allocation, is
  // memory the line must touch. The figure is a long line's peak memory (bench/README.md): a
  // 1 MB line of alternating numbers and operators peaks at 70.8 MB, where a 16-byte value
  // apart from each of its 500,000 constants would add 8 MB.
  union target_storage {
    target_storage() : op(nullptr) {}
    ~target_storage() = default;
    target_storage(const target_storage&) = delete;
    target_storage& operator=(const target_storage&) = delete;

    const operation* op;
    value constant;
    variable* var;
  } target;
};

// What a line's memory is reckoned in on a 64-bit system, four words: the pointer to the table
// of virtual members, the kind, and the target, whose largest member is a constant with its own
// table pointer and its number.
static_assert(sizeof(void*) != sizeof(std::uint64_t) || sizeof(symbol) == 4 * sizeof(void*),
              "a symbol is 32 bytes on a 64-bit system");

}  // namespace calcola

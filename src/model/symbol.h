// One element of an infix or postfix sequence: an operation, a constant or a variable.
#pragma once

#include <memory>

#include "model/operation.h"
#include "model/value.h"
#include "model/variable.h"

namespace calcola {

// Final: nothing derives from it, so calls through a symbol pointer need no dispatch.
class symbol final {
 public:
  static constexpr int kind_operation = 1;
  static constexpr int kind_constant = 2;
  static constexpr int kind_variable = 4;

  // Kind 1: points to a table entry, which outlives every symbol.
  explicit symbol(const operation& op) : kind(kind_operation) { target.op = &op; }
  // Kind 2: owns its value; it lives inside the symbol and dies with it.
  explicit symbol(double number) : kind(kind_constant), constant(number) { target.val = &constant; }
  // Kind 4 over a registered variable, which is its own holder and belongs to the registry.
  explicit symbol(variable& registered) : kind(kind_variable) { target.val = &registered; }
  // Kind 4 over a copy, which the symbol owns and destroys. The ownership is told apart by the
  // variable itself (a copy is not its own holder), so no symbol pays a field for it.
  explicit symbol(std::unique_ptr<variable> copy) : kind(kind_variable) {
    target.val = copy.release();
  }

  // Targets are referred to by address: a symbol never moves.
  symbol(const symbol&) = delete;
  symbol& operator=(const symbol&) = delete;
  virtual ~symbol() {
    if (kind != kind_variable) return;
    auto* target_variable = static_cast<variable*>(target.val);
    if (!target_variable->is_own_holder()) std::unique_ptr<variable> owned(target_variable);
  }

  // The number of a constant or the current number of a variable's holder; 0 for an operation.
  virtual double get_value() const {
    return kind == kind_operation ? 0.0 : target.val->get_value();
  }
  // Only for kinds 2 and 4: skips the kind test on the evaluator's hot path.
  virtual double operand_value() const { return target.val->get_value(); }

  const operation* get_operation() const { return kind == kind_operation ? target.op : nullptr; }
  const value* get_target_value() const { return kind == kind_operation ? nullptr : target.val; }
  const variable* get_variable() const {
    return kind == kind_variable ? static_cast<const variable*>(target.val) : nullptr;
  }

  const int kind;

 private:
  union {
    const operation* op;
    value* val;  // a variable for kind 4
  } target{};
  value constant{0.0};
};

}  // namespace calcola

// One entry of the operator table, and the table itself.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace calcola {

// Receives the operands in the order they were popped: element 0 was on top of the stack, so
// for a two-operand operator it is the right operand and element 1 the left one.
using callback_type = double (*)(const double* operands);

class operation {
 public:
  // The flags follow from the name and the priority, never from a separate table.
  constexpr operation(std::string_view text, int binding, callback_type compute, int operands)
      : name(text),
        priority(binding),
        arity(operands),
        valid(binding >= 0),
        opener(text.find('(') != std::string_view::npos),
        closer(!opener && !text.empty() && text.front() == ')'),
        is_function(opener && text.front() != '('),
        callback(compute) {}

  std::string_view name;
  int priority;
  int arity;
  bool valid;
  bool opener;
  bool closer;
  bool is_function;
  callback_type callback;
};

// The largest arity in the table.
inline constexpr int max_arity = 2;
inline constexpr std::size_t operation_count = 15;

// Table order: "^" "*" "/" "+" "-" ")" "(" "ln(" "exp(" "sen(" "cos(" "tan(" "arctan(" "sqrt("
// and an empty sentinel whose `valid` is false. A walk stops at the sentinel.
extern const std::array<operation, operation_count> operations;
inline constexpr const operation* operation_table = operations.data();

[[nodiscard]] double power(const double* a);
// In line, so that the evaluator can compute these where it dispatches them (its compute()).
[[nodiscard]] inline double multiply(const double* a) { return a[0] * a[1]; }
[[nodiscard]] inline double divide(const double* a) { return a[1] / a[0]; }
[[nodiscard]] inline double add(const double* a) { return a[1] + a[0]; }
[[nodiscard]] inline double subtract(const double* a) { return a[1] - a[0]; }
[[nodiscard]] double natural_log(const double* a);
[[nodiscard]] double exponential(const double* a);
[[nodiscard]] double sine(const double* a);
[[nodiscard]] double cosine(const double* a);
[[nodiscard]] double tangent(const double* a);
[[nodiscard]] double arctangent(const double* a);
[[nodiscard]] double square_root(const double* a);

// True for the two entries that may be read as a sign.
[[nodiscard]] constexpr bool is_sign_operation(const operation& op) {
  return op.name.size() == 1 && (op.name[0] == '+' || op.name[0] == '-');
}

}  // namespace calcola

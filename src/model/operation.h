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

// The one list of the language's operators and functions: a function is a row here, and every
// other place that names the functions (the grammar comment in translate/infix_reader.cpp, the
// fuzzers' dictionary, README and the manual page) is checked against it by the tests
// agreement/functions. A walk stops at the sentinel, the empty name whose `valid` is false.
inline constexpr auto operations = std::to_array<operation>({
    {"^", 4, power, 2},
    {"*", 3, multiply, 2},
    {"/", 3, divide, 2},
    {"+", 2, add, 2},
    {"-", 2, subtract, 2},
    {")", 1, nullptr, 1},
    {"(", 1, nullptr, 1},
    {"ln(", 1, natural_log, 1},
    {"exp(", 1, exponential, 1},
    {"sen(", 1, sine, 1},
    {"cos(", 1, cosine, 1},
    {"tan(", 1, tangent, 1},
    {"arctan(", 1, arctangent, 1},
    {"sqrt(", 1, square_root, 1},
    {"", -1, nullptr, 1},
});
inline constexpr std::size_t operation_count = operations.size();
inline constexpr const operation* operation_table = operations.data();

// True for the two entries that may be read as a sign.
[[nodiscard]] constexpr bool is_sign_operation(const operation& op) {
  return op.name.size() == 1 && (op.name[0] == '+' || op.name[0] == '-');
}

}  // namespace calcola

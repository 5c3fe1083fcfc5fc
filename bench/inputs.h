// Expressions shared by the benchmarks, in calcola's syntax and in muparser's.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace calcola::bench {

inline constexpr const char* short_expression = "C0*exp(n*t)";
inline constexpr const char* short_expression_mu = "C0*exp(n*t)";
inline constexpr std::size_t short_tokens = 8;
// Its variables as a caller that sets them by name knows them.
inline constexpr std::array<std::string_view, 3> short_names = {"C0", "n", "t"};

// 40 tokens, four variables.
inline constexpr const char* long_expression =
    "a*sen(b)+c/(d+1)-exp(a*b)^2+sqrt(c*c+d*d)-ln(a+2)*cos(b)+arctan(d)";
inline constexpr const char* long_expression_mu =
    "a*sin(b)+c/(d+1)-exp(a*b)^2+sqrt(c*c+d*d)-ln(a+2)*cos(b)+atan(d)";
inline constexpr std::size_t long_tokens = 40;
inline constexpr std::array<std::string_view, 4> long_names = {"a", "b", "c", "d"};

// "1+2*3-4/5+6..." with `tokens` tokens (an odd count: operand, operator, ..., operand).
std::string generated_line(std::size_t tokens);

// The line of 16 operations that a session evaluates again and again.
inline constexpr const char* again_expression = "x*2+1+x*3+x*4+x*5+x*6+x*7+x*8+x*9";

// One session on `again_expression`: its first value, then `cycles` times "y" and a new value,
// then "n" and the empty line that ends the program.
std::string again_session(std::size_t cycles);

// `lines` expression lines of 11 tokens without variables, then an empty line; each
// line breaks after its expression.
std::string batch_session(std::size_t lines);

}  // namespace calcola::bench

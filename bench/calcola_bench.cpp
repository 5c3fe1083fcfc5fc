// Translation, evaluation and whole sessions, in process.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <ostream>
#include <span>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "console/main_loop.h"
#include "evaluate/expression.h"
#include "inputs.h"
#include "numbers/number_format.h"

namespace calcola::bench {
namespace {

// By name, as a caller that knows only the names sets them: names of its own, not the
// registry's, so that every call looks its name up.
void set_all(expression& e, std::span<const std::string_view> names, double number) {
  for (const std::string_view name : names) e.set_variable(name, number);
}

// Seconds per item, shown with an SI prefix: "35n" is 35 ns.
void report_per(benchmark::State& state, const char* name, std::size_t items) {
  state.counters[name] =
      benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void report_per_token(benchmark::State& state, std::size_t tokens) {
  report_per(state, "per_token", tokens);
}

// Parse and first evaluation, as a line typed at the prompt costs.
void translate_and_evaluate(benchmark::State& state, const char* text, std::size_t tokens,
                            std::span<const std::string_view> names = {}) {
  for (auto _ : state) {
    expression e(text);
    set_all(e, names, 0.5);
    benchmark::DoNotOptimize(e.evaluate());
  }
  report_per_token(state, tokens);
}

void bm_first_short(benchmark::State& state) {
  translate_and_evaluate(state, short_expression, short_tokens, short_names);
}
void bm_first_long(benchmark::State& state) {
  translate_and_evaluate(state, long_expression, long_tokens, long_names);
}

void bm_first_generated(benchmark::State& state) {
  const auto tokens = static_cast<std::size_t>(state.range(0));
  const std::string line = generated_line(tokens);
  translate_and_evaluate(state, line.c_str(), tokens);
}

// New values and evaluation again, each variable set by name before every evaluation: what a
// caller that knows only the names pays.
void again_by_name(benchmark::State& state, const char* text, std::size_t tokens,
                   std::span<const std::string_view> names) {
  expression e(text);
  // Two values in turn: growing ones would soon overflow exp() and time its error path instead.
  double number = 0.5;
  for (auto _ : state) {
    number = 1.25 - number;
    set_all(e, names, number);
    benchmark::DoNotOptimize(e.evaluate());
  }
  report_per_token(state, tokens);
}

// The same with each variable looked up once, before the loop, and set through its handle: a
// script's table of values, and the part of a cycle that compares with an evaluator whose
// variables are bound by address, as muparser's are.
void again_through_handles(benchmark::State& state, const char* text, std::size_t tokens,
                           std::span<const std::string_view> names) {
  expression e(text);
  std::vector<variable*> handles;
  for (const std::string_view name : names) handles.push_back(e.find_variable(name));
  double number = 0.5;
  for (auto _ : state) {
    number = 1.25 - number;
    for (variable* v : handles) v->set_value(number);
    benchmark::DoNotOptimize(e.evaluate());
  }
  report_per_token(state, tokens);
}

void bm_by_name_short(benchmark::State& state) {
  again_by_name(state, short_expression, short_tokens, short_names);
}
void bm_by_name_long(benchmark::State& state) {
  again_by_name(state, long_expression, long_tokens, long_names);
}
void bm_handle_short(benchmark::State& state) {
  again_through_handles(state, short_expression, short_tokens, short_names);
}
void bm_handle_long(benchmark::State& state) {
  again_through_handles(state, long_expression, long_tokens, long_names);
}

void bm_session(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  const std::string input = batch_session(lines);
  for (auto _ : state) {
    std::istringstream in(input);
    std::ostringstream out;
    benchmark::DoNotOptimize(run_main_loop(in, out));
  }
  report_per(state, "per_line", lines);
}

// Output that goes nowhere, so that a long session measures the printing and not a growing
// string.
class discarding_buffer final : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// A whole session on `input`, its output discarded, reported per `name` of `items`.
void discarded_session(benchmark::State& state, const std::string& input, const char* name,
                       std::size_t items) {
  discarding_buffer nowhere;
  for (auto _ : state) {
    std::istringstream in(input);
    std::ostream out(&nowhere);
    benchmark::DoNotOptimize(run_main_loop(in, out));
  }
  report_per(state, name, items);
}

// The (y/n) cycle as the user meets it, on one line evaluated again and again: answering,
// reading the value line, printing the listing and the result.
void bm_session_again(benchmark::State& state) {
  const auto cycles = static_cast<std::size_t>(state.range(0));
  discarded_session(state, again_session(cycles), "per_cycle", cycles);
}

// Many long lines in one run, each too long for the line's inline buffer: what keeping the
// released page blocks for the next line saves (platform/page_memory.cpp).
void bm_session_long_lines(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  std::string input;
  for (std::size_t i = 0; i < lines; ++i) input += generated_line(10'001) + '\n';
  input += '\n';
  discarded_session(state, input, "per_line", lines);
}

// Writing results with the digits a script asks for: 6 (the default), 17, and 0, the fewest that
// read back, over the results of C0*exp(n*t) for values as the table benchmark's rows hold them.
void bm_format_digits(benchmark::State& state) {
  const auto digits = static_cast<int>(state.range(0));
  constexpr std::size_t count = 4096;
  std::vector<double> numbers;
  for (std::size_t i = 0; i < count; ++i) {
    const double c0 = 0.5 + static_cast<double>(i * 7919 % 4500) / 1000;
    const double n = static_cast<double>(i * 104729 % 100'001) / 100'000 - 0.5;
    numbers.push_back(c0 * std::exp(n * static_cast<double>(i % 1000) / 10));
  }
  std::array<char, longest_number> text{};
  for (auto _ : state) {
    for (const double number : numbers) {
      benchmark::DoNotOptimize(format_number(text.data(), number, digits));
      benchmark::ClobberMemory();
    }
  }
  report_per(state, "per_number", count);
}

BENCHMARK(bm_first_short);
BENCHMARK(bm_first_long);
BENCHMARK(bm_first_generated)->Arg(10'001)->Arg(100'001)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_by_name_short);
BENCHMARK(bm_by_name_long);
BENCHMARK(bm_handle_short);
BENCHMARK(bm_handle_long);
BENCHMARK(bm_session)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_session_again)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_session_long_lines)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_format_digits)->Arg(6)->Arg(17)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace calcola::bench

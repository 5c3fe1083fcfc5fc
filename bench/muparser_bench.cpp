// The same expressions through muparser, for a side-by-side reading.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "inputs.h"

namespace calcola::bench {
namespace {

// Binds each name to the slot of the same index, names[i] to values[i], so writing a slot is how a
// new value reaches the parser; the struct must outlive every Eval that reads it.
struct variables {
  double values[4] = {0.5, 0.5, 0.5, 0.5};
  void define(mu::Parser& p, std::span<const std::string_view> names) {
    for (std::size_t i = 0; i < names.size(); ++i) p.DefineVar(std::string(names[i]), &values[i]);
  }
};

// Counts tokens per iteration, inverted, so the figure reads as seconds per token, the same
// counter the calcola benchmarks report, for a side-by-side reading.
void report_per_token(benchmark::State& state, std::size_t tokens) {
  state.counters["per_token"] = benchmark::Counter(
      static_cast<double>(tokens),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A new parser every iteration, its variables defined and its expression set before the first
// Eval, so the parse is timed together with the evaluation.
void first(benchmark::State& state, const char* text, std::span<const std::string_view> names,
           std::size_t tokens) {
  variables v;
  for (auto _ : state) {
    mu::Parser p;
    v.define(p, names);
    p.SetExpr(text);
    benchmark::DoNotOptimize(p.Eval());
  }
  report_per_token(state, tokens);
}

// Variables bound by address: the new values are written straight into them.
void again(benchmark::State& state, const char* text, std::span<const std::string_view> names,
           std::size_t tokens) {
  // Parser and bindings are made once, outside the timed loop, so only the writes and Eval are
  // timed.
  variables v;
  mu::Parser p;
  v.define(p, names);
  p.SetExpr(text);
  double number = 0.5;
  for (auto _ : state) {
    // Alternates 0.75 and 0.5 (1.25 - 0.5, then 1.25 - 0.75), keeping exp's argument small.
    number = 1.25 - number;
    for (std::size_t i = 0; i < names.size(); ++i) v.values[i] = number;
    benchmark::DoNotOptimize(p.Eval());
  }
  report_per_token(state, tokens);
}

// Each variable set by name before every evaluation, through the parser's own table of them.
// The names are strings made beforehand, as that table's keys are.
void again_by_name(benchmark::State& state, const char* text,
                   std::span<const std::string_view> names, std::size_t tokens) {
  variables v;
  mu::Parser p;
  v.define(p, names);
  p.SetExpr(text);
  const std::vector<std::string> keys(names.begin(), names.end());
  double number = 0.5;
  for (auto _ : state) {
    number = 1.25 - number;
    // GetVar's map gives the pointer DefineVar stored, here &v.values[i], so the write lands in
    // the bound slot after one lookup by key.
    for (const std::string& key : keys) *p.GetVar().find(key)->second = number;
    benchmark::DoNotOptimize(p.Eval());
  }
  report_per_token(state, tokens);
}

void bm_muparser_first_short(benchmark::State& s) {
  first(s, short_expression_mu, short_names, short_tokens);
}
void bm_muparser_first_long(benchmark::State& s) {
  first(s, long_expression_mu, long_names, long_tokens);
}
void bm_muparser_again_short(benchmark::State& s) {
  again(s, short_expression_mu, short_names, short_tokens);
}
void bm_muparser_again_long(benchmark::State& s) {
  again(s, long_expression_mu, long_names, long_tokens);
}
void bm_muparser_by_name_short(benchmark::State& s) {
  again_by_name(s, short_expression_mu, short_names, short_tokens);
}
void bm_muparser_by_name_long(benchmark::State& s) {
  again_by_name(s, long_expression_mu, long_names, long_tokens);
}

// Each expression is timed three ways: parse and first evaluation, evaluation again through bound
// slots, and evaluation again after setting by name.
BENCHMARK(bm_muparser_first_short);
BENCHMARK(bm_muparser_first_long);
BENCHMARK(bm_muparser_again_short);
BENCHMARK(bm_muparser_again_long);
BENCHMARK(bm_muparser_by_name_short);
BENCHMARK(bm_muparser_by_name_long);

}  // namespace
}  // namespace calcola::bench

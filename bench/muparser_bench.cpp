// The same expressions through muparser, for a side-by-side reading.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <span>
#include <string>
#include <string_view>

#include "inputs.h"

namespace calcola::bench {
namespace {

struct variables {
  double values[4] = {0.5, 0.5, 0.5, 0.5};
  void define(mu::Parser& p, std::span<const std::string_view> names) {
    for (std::size_t i = 0; i < names.size(); ++i) p.DefineVar(std::string(names[i]), &values[i]);
  }
};

void first(benchmark::State& state, const char* text, std::span<const std::string_view> names,
           std::size_t tokens) {
  variables v;
  for (auto _ : state) {
    mu::Parser p;
    v.define(p, names);
    p.SetExpr(text);
    benchmark::DoNotOptimize(p.Eval());
  }
  state.counters["per_token"] = benchmark::Counter(
      static_cast<double>(tokens),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void again(benchmark::State& state, const char* text, std::span<const std::string_view> names,
           std::size_t tokens) {
  variables v;
  mu::Parser p;
  v.define(p, names);
  p.SetExpr(text);
  for (auto _ : state) {
    for (double& x : v.values) x = 1.25 - x;
    benchmark::DoNotOptimize(p.Eval());
  }
  state.counters["per_token"] = benchmark::Counter(
      static_cast<double>(tokens),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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

BENCHMARK(bm_muparser_first_short);
BENCHMARK(bm_muparser_first_long);
BENCHMARK(bm_muparser_again_short);
BENCHMARK(bm_muparser_again_long);

}  // namespace
}  // namespace calcola::bench

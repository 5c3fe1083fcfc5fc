// The same expressions through muparser, for a side-by-side reading.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <string>

#include "inputs.h"

namespace calcola::bench {
namespace {

struct variables {
  double values[4] = {0.5, 0.5, 0.5, 0.5};
  void define(mu::Parser& p, const char* names[], int count) {
    for (int i = 0; i < count; ++i) p.DefineVar(names[i], &values[i]);
  }
};

const char* short_names[] = {"C0", "n", "t"};
const char* long_names[] = {"a", "b", "c", "d"};

void first(benchmark::State& state, const char* text, const char* names[], int count,
           std::size_t tokens) {
  variables v;
  for (auto _ : state) {
    mu::Parser p;
    v.define(p, names, count);
    p.SetExpr(text);
    benchmark::DoNotOptimize(p.Eval());
  }
  state.counters["per_token"] = benchmark::Counter(
      static_cast<double>(tokens),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void again(benchmark::State& state, const char* text, const char* names[], int count,
           std::size_t tokens) {
  variables v;
  mu::Parser p;
  v.define(p, names, count);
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
  first(s, short_expression_mu, short_names, 3, short_tokens);
}
void bm_muparser_first_long(benchmark::State& s) {
  first(s, long_expression_mu, long_names, 4, long_tokens);
}
void bm_muparser_again_short(benchmark::State& s) {
  again(s, short_expression_mu, short_names, 3, short_tokens);
}
void bm_muparser_again_long(benchmark::State& s) {
  again(s, long_expression_mu, long_names, 4, long_tokens);
}

BENCHMARK(bm_muparser_first_short);
BENCHMARK(bm_muparser_first_long);
BENCHMARK(bm_muparser_again_short);
BENCHMARK(bm_muparser_again_long);

}  // namespace
}  // namespace calcola::bench

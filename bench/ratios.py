#!/usr/bin/env python3
"""calcola's evaluation against muparser's, side by side in one process, as ratios.

Runs calcola_bench's evaluation benchmarks and muparser's in turn, interleaved at random, for
several rounds. In each round every benchmark keeps its fastest repetition (the one a shared
machine disturbed least), and the ratio to muparser's benchmark of the same kind on the same
expression is taken from those; the report gives the median ratio over the rounds and each
round's:

  handle   variables looked up once and set through their handles, then the evaluation,
           against muparser's variables bound by address (goal: at most 1.1);
  by name  every variable set by its name before each evaluation, against muparser setting
           them by name through GetVar() (goal: below 1).

Usage: bench/ratios.py [BENCH_BINARY] [--rounds N]
(default build/release/bench/calcola_bench, 5 rounds)
"""
import argparse
import collections
import json
import statistics
import subprocess

FILTER = "^bm_(handle|by_name)_(short|long)$|^bm_muparser_(again|by_name)_(short|long)$"
# Each of calcola's benchmarks and muparser's of the same kind.
PAIRS = {
    "bm_handle_short": "bm_muparser_again_short",
    "bm_handle_long": "bm_muparser_again_long",
    "bm_by_name_short": "bm_muparser_by_name_short",
    "bm_by_name_long": "bm_muparser_by_name_long",
}


def one_round(binary):
    out = subprocess.run(
        [binary, "--benchmark_filter=" + FILTER, "--benchmark_repetitions=10",
         "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.05",
         "--benchmark_format=json"],
        capture_output=True, text=True, check=True).stdout
    times = collections.defaultdict(list)
    for run in json.loads(out)["benchmarks"]:
        if run.get("run_type") == "iteration":
            times[run["run_name"]].append(run["cpu_time"])
    return {name: min(values) for name, values in times.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary", nargs="?", default="build/release/bench/calcola_bench")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()

    fastest = {}
    ratios = collections.defaultdict(list)
    for _ in range(args.rounds):
        times = one_round(args.binary)
        if "bm_muparser_again_short" not in times:
            raise SystemExit("no muparser benchmarks in this build: install libmuparser-dev")
        for name, ns in times.items():
            fastest[name] = min(fastest.get(name, ns), ns)
        for name, theirs in PAIRS.items():
            ratios[name].append(times[name] / times[theirs])

    for name in sorted(fastest):
        print(f"{name:28s} fastest {fastest[name]:7.1f} ns")
    for name, theirs in PAIRS.items():
        rounds = " ".join(f"{r:.2f}" for r in ratios[name])
        print(f"{name:18s} / {theirs:26s}: median {statistics.median(ratios[name]):.2f}"
              f"  ({rounds})")


if __name__ == "__main__":
    main()

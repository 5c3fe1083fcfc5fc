#!/usr/bin/env python3
"""Times the built calcola against `bc -l` (and python3, and calc where installed) on the same work.

Usage: bench/compare.py [--calcola build/release/src/calcola]
                        [--one-formula build/release/bench/one_formula] [--rounds 5] [--quick]
                        [--table-only]

Each measurement alternates the programs round by round and reports medians, so a noisy shared
machine slows both alike. Prints: batch throughput on 100,000 piped lines, start-up to the first
result, one long line at several lengths, peak memory per input byte on long lines, peak
memory of one line evaluated again and again, and the table mode: rows per second of one
formula over a tab-separated table against a program written for that formula alone
(bench/one_formula), mawk, gawk and python3's csv module; calcola against that program and mawk
on a table of six-digit numbers; the first table with a quoted text column in every row; calcola
with --append and under GNU parallel beside a plain run; and its peak memory as the table grows.

With --peers, only the side by side of the table mode on a 10^7-row CSV table (`C0,n,t`, 204 MB),
each program writing its results to a file: calcola on one core (and on every core, once it has
-j), with -d 0 and -d 17, the table gzip'd as a file and through zcat's pipe, mawk, and, where
they are installed, DuckDB and Polars through node. `--install-peers` installs those two, at the
versions pinned below, into build/peers with npm.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import tempfile
import time

LINES = 100_000


def batch_inputs(folder):
    """The same 11-term arithmetic in each program's syntax, one expression a line."""
    forms = {
        "calcola": "sqrt({a})+3*4-5/exp(1)^2-{b}.25*2",
        "bc": "sqrt({a})+3*4-5/e(1)^2-{b}.25*2",
        "python3": "sqrt({a})+3*4-5/exp(1)**2-{b}.25*2",
        "calc": "sqrt({a})+3*4-5/exp(1)^2-{b}.25*2",
    }
    paths = {}
    for name, form in forms.items():
        path = os.path.join(folder, f"batch.{name}")
        with open(path, "w") as out:
            for i in range(LINES):
                out.write(form.format(a=i % 97 + 1, b=i % 89) + "\n")
        paths[name] = path
    return paths


def commands(calcola):
    """How each program reads expression lines from standard input."""
    found = {"calcola": [calcola], "bc": ["bc", "-l"]}
    if shutil.which("python3"):
        found["python3"] = [
            "python3", "-c",
            "import sys\nfrom math import sqrt, exp\n"
            "w = sys.stdout.write\n"
            "for line in sys.stdin:\n    w(repr(eval(line)) + '\\n')\n",
        ]
    if shutil.which("calc"):
        found["calc"] = ["calc", "-p"]
    return found


def run(command, input_path):
    with open(input_path, "rb") as source:
        start = time.perf_counter()
        subprocess.run(command, stdin=source, stdout=subprocess.DEVNULL, check=True)
        return time.perf_counter() - start


def alternate(programs, rounds, input_for):
    """Median wall time per program, the programs taking turns within each round."""
    times = {name: [] for name in programs}
    for _ in range(rounds):
        for name, command in programs.items():
            times[name].append(run(command, input_for(name)))
    return {name: statistics.median(values) for name, values in times.items()}


def peak_rss_bytes(command, input_path):
    with open(input_path, "rb") as source:
        result = subprocess.run(["/usr/bin/time", "-v"] + command, stdin=source,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    for line in result.stderr.splitlines():
        if "Maximum resident set size" in line:
            return int(line.split(":")[1]) * 1024
    raise RuntimeError("no peak memory reported")


def write_long_line(path, terms, program):
    joiner = "+"
    with open(path, "w") as out:
        out.write(joiner.join(["1"] * terms))
        out.write("\n")
        if program == "calcola":
            out.write("\n")


AGAIN_EXPRESSION = "x*2+1+x*3+x*4+x*5+x*6+x*7+x*8+x*9"  # 16 operations


def write_again_session(path, cycles):
    """One line, its first value, then `cycles` times "y" and a new value, "n" and the end."""
    values = ["1.25", "-3", "0.75", "2e3"]
    with open(path, "w") as out:
        out.write(AGAIN_EXPRESSION + "\n0.5\n")
        for i in range(cycles):
            out.write("y\n" + values[i % 4] + "\n")
        out.write("n\n\n")


TABLE_ROWS = 1_000_000
TABLE_EXPRESSION = "C0*exp(n*t)"
AWK_PROGRAM = "NR>1{print $1*exp($2*$3)}"
PYTHON_TABLE = (
    "import csv, sys\n"
    "from math import exp\n"
    "rows = csv.reader(sys.stdin, delimiter='\\t')\n"
    "next(rows)\n"
    "w = sys.stdout.write\n"
    "for c0, n, t in rows:\n"
    "    w('%g\\n' % (float(c0) * exp(float(n) * float(t))))\n"
)
# The same table with a quoted name first in every row, holding a comma and a blank, as a
# spreadsheet writes a text column.
QUOTED_NAME = '"Rossi, Mario"'
AWK_QUOTED = "NR>1{print $2*exp($3*$4)}"
PYTHON_QUOTED = PYTHON_TABLE.replace("for c0, n, t in rows", "for _, c0, n, t in rows")


def write_table(path, rows, quoted=False, separator="\t"):
    """A header C0, n, t and `rows` rows of numbers with dots, tab-separated (or by `separator`),
    the same every time; `quoted` puts a column of quoted names before them."""
    first = ("nome" + separator, QUOTED_NAME + separator) if quoted else ("", "")
    with open(path, "w") as out:
        out.write(first[0] + separator.join(("C0", "n", "t")) + "\n")
        chunk = []
        for i in range(rows):
            c0 = 0.5 + (i * 7919 % 4500) / 1000
            n = (i * 104729 % 100_001) / 100_000 - 0.5
            chunk.append(f"{first[1]}{c0:.4f}{separator}{n:.5f}{separator}{i % 1000 / 10:.1f}\n")
            if len(chunk) == 10_000:
                out.write("".join(chunk))
                chunk.clear()
        out.write("".join(chunk))


def write_six_digit_table(path, rows):
    """The same header over `rows` rows of numbers with six significant digits each, as a program
    that prints with %g writes them, the same every time."""
    draw = random.Random(20261217)
    with open(path, "w") as out:
        out.write("C0\tn\tt\n")
        chunk = []
        for _ in range(rows):
            chunk.append(f"{draw.uniform(0.5, 10):.6g}\t{draw.uniform(0, 1):.6g}\t"
                         f"{draw.uniform(0, 2):.6g}\n")
            if len(chunk) == 10_000:
                out.write("".join(chunk))
                chunk.clear()
        out.write("".join(chunk))


def write_marked_tables(plain_path, folder):
    """The plain table as marks write it: decimal commas (for --decimal ,), and the first column
    made thousands with a grouping comma (for --thousands ,) beside the same without it."""
    paths = {name: os.path.join(folder, name) for name in ("commas", "grouped", "ungrouped")}
    with open(plain_path) as table, open(paths["commas"], "w") as commas, \
            open(paths["grouped"], "w") as grouped, open(paths["ungrouped"], "w") as ungrouped:
        header = next(table)
        for out in (commas, grouped, ungrouped):
            out.write(header)
        for line in table:
            commas.write(line.replace(".", ","))
            # C0 is always one digit, a point and four: 4.5230 becomes 1,004.5230.
            grouped.write("1,00" + line)
            ungrouped.write("100" + line)
    return paths


def marks_section(calcola, rounds, plain_path, folder):
    """--decimal and --thousands against a plain run, and a gzip'd table against zcat's pipe."""
    paths = write_marked_tables(plain_path, folder)
    ways = {"plain": [calcola, "--table", TABLE_EXPRESSION],
            "decimal": [calcola, "--table", "--decimal", ",", TABLE_EXPRESSION],
            "ungrouped": [calcola, "--table", TABLE_EXPRESSION],
            "thousands": [calcola, "--table", "--thousands", ",", TABLE_EXPRESSION]}
    inputs = {"decimal": paths["commas"], "ungrouped": paths["ungrouped"],
              "thousands": paths["grouped"]}
    print("\n# --decimal , over the table in decimal commas, and --thousands , over it with C0 in "
          "the thousands, grouped (1,004.5230), beside plain runs (ungrouped: 1004.5230)")
    print_rates(ways, rounds, plain_path, reference="plain", paths=inputs)

    gzipped = plain_path + ".gz"
    with open(plain_path, "rb") as source, open(gzipped, "wb") as out:
        subprocess.run(["gzip", "-6", "-n"], stdin=source, stdout=out, check=True)
    shell = f"zcat {gzipped} | {calcola} --table '{TABLE_EXPRESSION}'"
    ways = {"file.gz": [calcola, "--table", TABLE_EXPRESSION, gzipped],
            "zcat |": ["sh", "-c", shell],
            "plain": [calcola, "--table", TABLE_EXPRESSION]}
    print(f"\n# The table gzip'd ({os.path.getsize(gzipped) / 2**20:.1f} MB), read as a file and "
          f"through zcat's pipe ({os.cpu_count()} cores; CPU time counts both programs)")
    print_rates(ways, rounds, plain_path, reference="file.gz",
                paths={"file.gz": os.devnull, "zcat |": os.devnull})


def table_commands(calcola, one_formula, quoted=False):
    """Each program computing the same formula for every row of the table on standard input."""
    found = {"calcola": [calcola, "--table", TABLE_EXPRESSION]}
    if one_formula and not quoted:
        found["limit"] = [one_formula]
    for awk in ("mawk", "gawk"):
        if shutil.which(awk):
            found[awk] = [awk, "-F\t", AWK_QUOTED if quoted else AWK_PROGRAM]
    if shutil.which("python3"):
        found["python3"] = ["python3", "-c", PYTHON_QUOTED if quoted else PYTHON_TABLE]
    return found


def run_with_cpu(command, input_path):
    """Wall time and the child's own CPU time (user + system, its own children's included), from
    its resource usage."""
    with open(input_path, "rb") as source:
        start = time.perf_counter()
        child = subprocess.Popen(command, stdin=source, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise subprocess.CalledProcessError(child.returncode, command)
    return wall, usage.ru_utime + usage.ru_stime


def alternate_with_cpu(programs, rounds, input_path, paths=None):
    """Median wall and CPU times per program, the programs taking turns within each round, each
    over `input_path` or over its own in `paths`."""
    wall = {name: [] for name in programs}
    cpu = {name: [] for name in programs}
    for _ in range(rounds):
        for name, command in programs.items():
            seconds, used = run_with_cpu(command, (paths or {}).get(name, input_path))
            wall[name].append(seconds)
            cpu[name].append(used)
    return ({name: statistics.median(values) for name, values in wall.items()},
            {name: statistics.median(values) for name, values in cpu.items()})


def same_results(programs, path, reference="calcola"):
    """The programs whose output is the same bytes as the reference's on the table at `path`."""
    outputs = {}
    for name, command in programs.items():
        with open(path, "rb") as source:
            outputs[name] = subprocess.run(command, stdin=source, capture_output=True).stdout
    return [name for name in programs if outputs[name] == outputs[reference]]


def print_rates(programs, rounds, path, reference="calcola", paths=None):
    """Rows per second of each program, and the ratio of the reference's time to each one's."""
    wall, cpu = alternate_with_cpu(programs, rounds, path, paths)
    print("# rows/s by wall time, and by the program's own CPU time (user + system), which")
    print(f"# others' work on a shared machine disturbs less; each with the time's ratio to "
          f"{reference}'s")
    print(f"{'':9} {'wall rows/s':>12} {'ratio':>6}   {'CPU rows/s':>12} {'ratio':>6}")
    for name in programs:
        print(f"{name:9} {TABLE_ROWS / wall[name]:12,.0f} {wall[name] / wall[reference]:6.2f}   "
              f"{TABLE_ROWS / cpu[name]:12,.0f} {cpu[name] / cpu[reference]:6.2f}")
    return wall, cpu


def table_section(calcola, one_formula, rounds, quick, folder):
    programs = table_commands(calcola, one_formula)
    path = os.path.join(folder, "table")
    write_table(path, TABLE_ROWS)
    # All print six significant digits the C way: their results must be the same bytes.
    print(f"\n# Table: '{TABLE_EXPRESSION}' over {TABLE_ROWS:,} tab-separated rows, median of "
          f"{rounds} alternating rounds")
    print(f"# limit: bench/one_formula, written for this formula alone; awk: -F'\\t' "
          f"'{AWK_PROGRAM}'; python3: the csv module.")
    print("# Same results as calcola: " + ", ".join(same_results(programs, path)))
    plain_wall, plain_cpu = print_rates(programs, rounds, path)
    if "limit" in programs:
        print(f"# calcola's CPU time is {plain_cpu['calcola'] / plain_cpu['limit']:.2f}x the "
              f"limit's, mawk's {plain_cpu.get('mawk', 0) / plain_cpu['limit']:.2f}x")
        six_path = os.path.join(folder, "six_digits")
        write_six_digit_table(six_path, TABLE_ROWS)
        against = {name: programs[name] for name in ("calcola", "limit", "mawk") if name in programs}
        print("\n# The same over a table of numbers with six significant digits each")
        print("# Same results as calcola: " + ", ".join(same_results(against, six_path)))
        _, six_cpu = print_rates(against, rounds, six_path)
        print(f"# calcola's CPU time is {six_cpu['calcola'] / six_cpu['limit']:.2f}x the limit's")

    quoted_path = os.path.join(folder, "quoted")
    write_table(quoted_path, TABLE_ROWS, quoted=True)
    quoted = table_commands(calcola, None, quoted=True)
    print(f"\n# The same table with {QUOTED_NAME} in a first column, quoted in every row")
    print("# Same results as calcola: " + ", ".join(same_results(quoted, quoted_path)))
    # calcola over the plain table again, in the same rounds: times taken minutes apart on a
    # shared machine differ by more than the quotes cost.
    quoted["unquoted"] = programs["calcola"]
    _, quoted_cpu = print_rates(quoted, rounds, quoted_path, paths={"unquoted": path})
    print(f"# calcola's CPU time on it is {quoted_cpu['calcola'] / quoted_cpu['unquoted']:.2f}x "
          f"its own on the plain table (unquoted)")

    ways = {"plain": [calcola, "--table", TABLE_EXPRESSION],
            "append": [calcola, "--table", "--append", "r", TABLE_EXPRESSION]}
    if shutil.which("parallel"):
        # The table in pieces of 4 MB, as many jobs at once as cores, in the input's order.
        ways["parallel"] = ["parallel", "--will-cite", "--pipepart", "-a", path, "--header", ":",
                            "--block", "4M", "-k", f"{calcola} --table '{TABLE_EXPRESSION}'"]
    print(f"\n# calcola over the plain table: alone, with --append, and under GNU parallel "
          f"({os.cpu_count()} cores)")
    print_rates(ways, rounds, path, reference="plain")

    marks_section(calcola, rounds, path, folder)

    print("\n# Table mode: peak memory (/usr/bin/time -v) as the table grows")
    print(f"{'rows':>12} {'calcola':>10} {'mawk':>10}")
    counts = [10_000, 1_000_000] + ([] if quick else [10_000_000])
    for rows in counts:
        write_table(path, rows)
        peaks = {name: peak_rss_bytes(programs[name], path)
                 for name in ("calcola", "mawk") if name in programs}
        shown = [f"{peaks[name] / 2**20:7.1f} MB" if name in peaks else f"{'-':>10}"
                 for name in ("calcola", "mawk")]
        print(f"{rows:>12,} {shown[0]:>10} {shown[1]:>10}")


PEER_ROWS = 10_000_000
# The peers, from the npm registry: the package that loads Polars' native build for this machine
# is pinned beside it, as newer releases are not served for every platform.
PEER_PACKAGES = ["@duckdb/node-api@1.5.6-r.1", "nodejs-polars@0.25.2",
                 "nodejs-polars-linux-x64-gnu@0.25.2"]
PEER_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "build", "peers")
# Stands for the file of results in a command that writes them to a file it is given.
RESULTS = object()
# Each reads the CSV table named first and writes one result a line, no header, to the file named
# second.
POLARS_SCRIPT = """
const pl = require("nodejs-polars");
const [input, output] = process.argv.slice(1);
pl.scanCSV(input)
  .select(pl.col("C0").mul(pl.col("n").mul(pl.col("t")).exp()).alias("r"))
  .sinkCSV(output, { includeHeader: false })
  .collectSync();
"""
DUCKDB_SCRIPT = """
const { DuckDBInstance } = require("@duckdb/node-api");
const [input, output, threads] = process.argv.slice(1);
(async () => {
  const instance = await DuckDBInstance.create(":memory:", { threads });
  const connection = await instance.connect();
  await connection.run(
    `COPY (SELECT C0 * exp(n * t) AS r FROM read_csv('${input}')) TO '${output}' (HEADER false)`);
})();
"""


def install_peers(folder):
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["npm", "install", "--prefix", folder, "--save-exact", "--no-audit",
                    "--no-fund"] + PEER_PACKAGES, check=True)


def usable_cores():
    return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()


def calcola_ways(calcola, table, gzipped):
    """calcola over the table on one core and, once it has -j, on every core; with the fewest
    digits that read back and with 17; and the table gzip'd, as a file and through zcat."""
    usage = subprocess.run([calcola, "--help"], capture_output=True, text=True).stdout
    # Where the program cuts one table among its cores (-j), "1 core" asks for one: until then it
    # has only the one.
    jobs = "--jobs" in usage
    one_core = [calcola, "--table"] + (["--jobs", "1"] if jobs else [])
    ways = {"calcola, 1 core": one_core + [TABLE_EXPRESSION, table]}
    if jobs:
        ways["calcola, all cores"] = [calcola, "--table", "--jobs", str(usable_cores()),
                                      TABLE_EXPRESSION, table]
    ways["calcola -d 0"] = one_core + ["-d", "0", TABLE_EXPRESSION, table]
    ways["calcola -d 17"] = one_core + ["-d", "17", TABLE_EXPRESSION, table]
    ways["calcola FILE.gz"] = one_core + [TABLE_EXPRESSION, gzipped]
    pipe = " ".join(f"'{word}'" for word in one_core + [TABLE_EXPRESSION])
    ways["zcat FILE.gz | calcola"] = ["sh", "-c", f"zcat '{gzipped}' | {pipe}"]
    return ways


def peer_ways(table, node_modules):
    """mawk, and DuckDB and Polars through node where they are installed in `node_modules`."""
    ways = {}
    if shutil.which("mawk"):
        ways["mawk"] = ["mawk", "-F,", AWK_PROGRAM, table]
    if not node_modules or not shutil.which("node"):
        return ways
    if os.path.isdir(os.path.join(node_modules, "nodejs-polars")):
        ways["Polars, all cores"] = ["node", "-e", POLARS_SCRIPT, table, RESULTS]
    if os.path.isdir(os.path.join(node_modules, "@duckdb", "node-api")):
        ways["DuckDB, all cores"] = ["node", "-e", DUCKDB_SCRIPT, table, RESULTS,
                                     str(usable_cores())]
        ways["DuckDB, 1 thread"] = ["node", "-e", DUCKDB_SCRIPT, table, RESULTS, "1"]
    return ways


def run_to_file(command, output, node_modules):
    """Wall time, the command's CPU time (user + system, its children's included) and its peak
    memory (the largest of its processes), the results in `output`: where the command has
    RESULTS among its words, in its place, else on its standard output."""
    to_file = RESULTS in command
    command = [output if word is RESULTS else word for word in command]
    environment = dict(os.environ, NODE_PATH=node_modules or "")
    # The peak through /usr/bin/time: the child's own, before it starts the command, would be
    # this script's.
    peak_file = output + ".peak"
    with open(output, "wb") as out:
        start = time.perf_counter()
        child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", peak_file] + command,
                                 stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL if to_file else out, env=environment)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise subprocess.CalledProcessError(os.waitstatus_to_exitcode(status), command)
    with open(peak_file) as peak:
        kilobytes = int(peak.read().split()[-1])
    return wall, usage.ru_utime + usage.ru_stime, kilobytes * 1024


def same_numbers(path, reference):
    """Whether two files of results hold the same doubles, line by line, whatever their layout."""
    with open(path) as got, open(reference) as want:
        for line_got, line_want in zip(got, want, strict=True):
            if line_got != line_want and float(line_got) != float(line_want):
                return False
    return True


def peers_section(calcola, rounds, rows, node_modules, folder):
    table = os.path.join(folder, "peers.csv")
    write_table(table, rows, separator=",")
    gzipped = table + ".gz"
    with open(table, "rb") as source, open(gzipped, "wb") as out:
        subprocess.run(["gzip", "-6", "-n"], stdin=source, stdout=out, check=True)
    ways = calcola_ways(calcola, table, gzipped)
    ways.update(peer_ways(table, node_modules))
    outputs = {name: os.path.join(folder, f"results.{number}") for number, name in enumerate(ways)}
    wall = {name: [] for name in ways}
    cpu = {name: [] for name in ways}
    peak = {name: [] for name in ways}
    for _ in range(rounds):
        for name, command in ways.items():
            seconds, used, memory = run_to_file(command, outputs[name], node_modules)
            wall[name].append(seconds)
            cpu[name].append(used)
            peak[name].append(memory)
    reference = next(iter(ways))
    # The programs that write every digit that reads back against calcola's 17 digits, the rest
    # against its 6.
    full = ("calcola -d 0", "calcola -d 17", "Polars", "DuckDB")
    compared = {name: "calcola -d 17" if name.startswith(full) else reference for name in ways}
    sizes = f"{os.path.getsize(table) / 1e6:.0f} MB; gzip'd {os.path.getsize(gzipped) / 1e6:.0f} MB"
    print(f"\n# The table mode beside its peers: '{TABLE_EXPRESSION}' over {rows:,} rows of a CSV "
          f"table ({sizes}), the results written to a file; medians of {rounds} alternating "
          f"rounds, {usable_cores()} cores")
    print(f"# The ratios are to '{reference}'; 'same' says whether the results are the same "
          f"doubles as its own, or, for those that write every digit that reads back, as -d 17's, "
          f"whatever their layout")
    print(f"{'':24} {'wall s':>7} {'ratio':>6} {'CPU s':>7} {'ratio':>6} {'peak MB':>8}  same")
    base_wall = statistics.median(wall[reference])
    base_cpu = statistics.median(cpu[reference])
    for name in ways:
        w, c = statistics.median(wall[name]), statistics.median(cpu[name])
        same = ("its own" if compared[name] == name else
                "yes" if same_numbers(outputs[name], outputs[compared[name]]) else "no")
        print(f"{name:24} {w:7.2f} {w / base_wall:6.2f} {c:7.2f} {c / base_cpu:6.2f} "
              f"{statistics.median(peak[name]) / 1e6:8.1f}  {same}")
    pairs = [("calcola -d 0", "calcola -d 17"), ("calcola FILE.gz", "zcat FILE.gz | calcola")]
    for first, second in pairs:
        walls = statistics.median(wall[first]) / statistics.median(wall[second])
        cpus = statistics.median(cpu[first]) / statistics.median(cpu[second])
        print(f"# {first} over {second}: wall {walls:.2f}, CPU {cpus:.2f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--calcola", default="build/release/src/calcola")
    parser.add_argument("--one-formula", default="build/release/bench/one_formula",
                        help="the table mode's limit, written for one formula alone")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--quick", action="store_true",
                        help="skip the 1e7 line, 100 MB memory and the 1e7-row table")
    parser.add_argument("--table-only", action="store_true", help="only the table mode")
    parser.add_argument("--marks-only", action="store_true",
                        help="only --decimal, --thousands and the gzip'd table")
    parser.add_argument("--peers", action="store_true",
                        help="only the table mode beside DuckDB, Polars and mawk, on one and all "
                             "cores, with -d 0 and -d 17, and gzip'd")
    parser.add_argument("--rows", type=int, default=PEER_ROWS, help="the rows of --peers' table")
    parser.add_argument("--node-modules", default=os.path.join(PEER_FOLDER, "node_modules"),
                        help="where node finds DuckDB and Polars")
    parser.add_argument("--install-peers", action="store_true",
                        help="install DuckDB and Polars into build/peers with npm, and stop")
    args = parser.parse_args()
    if args.install_peers:
        install_peers(PEER_FOLDER)
        return
    calcola = os.path.abspath(args.calcola)
    one_formula = os.path.abspath(args.one_formula) if os.path.exists(args.one_formula) else None
    programs = commands(calcola)

    with tempfile.TemporaryDirectory() as folder:
        if args.peers:
            node_modules = os.path.abspath(args.node_modules)
            peers_section(calcola, args.rounds, args.rows,
                          node_modules if os.path.isdir(node_modules) else None, folder)
            return
        if args.marks_only:
            path = os.path.join(folder, "table")
            write_table(path, TABLE_ROWS)
            marks_section(calcola, args.rounds, path, folder)
            return
        if args.table_only:
            table_section(calcola, one_formula, args.rounds, args.quick, folder)
            return
        paths = batch_inputs(folder)
        print(f"# Batch: {LINES} piped lines, median of {args.rounds} alternating rounds")
        medians = alternate(programs, args.rounds, lambda name: paths[name])
        for name, seconds in medians.items():
            ratio = medians["bc"] / seconds
            print(f"{name:8} {LINES / seconds:12,.0f} lines/s   {ratio:6.2f} x bc")

        startup = os.path.join(folder, "startup")
        with open(startup, "w") as out:
            out.write("2+3\n")
        rounds = max(args.rounds * 20, 50)
        print(f"\n# Start-up: '2+3' then end of input, median of {rounds} alternating runs")
        both = {name: programs[name] for name in ("calcola", "bc")}
        medians = alternate(both, rounds, lambda name: startup)
        for name, seconds in medians.items():
            print(f"{name:8} {seconds * 1e3:8.2f} ms")

        lengths = [1_000, 10_000, 100_000, 1_000_000] + ([] if args.quick else [10_000_000])
        print("\n# One line of N tokens ('1+1+...+1'), median wall time")
        print(f"{'tokens':>10} {'calcola ms':>11} {'ns/token':>9} {'bc ms':>9}")
        for tokens in lengths:
            terms = tokens // 2 + 1
            line_paths = {}
            for name in both:
                line_paths[name] = os.path.join(folder, f"line.{name}")
                write_long_line(line_paths[name], terms, name)
            timed = {"calcola": programs["calcola"]}
            if tokens <= 1_000_000:
                timed["bc"] = programs["bc"]
            medians = alternate(timed, 3, lambda name: line_paths[name])
            bc_ms = f"{medians['bc'] * 1e3:9.1f}" if "bc" in medians else f"{'-':>9}"
            print(f"{tokens:>10,} {medians['calcola'] * 1e3:11.1f} "
                  f"{medians['calcola'] / tokens * 1e9:9.1f} {bc_ms}")

        print("\n# Peak memory on one long line (/usr/bin/time -v)")
        print(f"{'line':>8} {'peak RSS':>12} {'bytes per input byte':>21}")
        sizes = [1 << 20, 10 << 20] + ([] if args.quick else [100 << 20])
        for size in sizes:
            path = os.path.join(folder, "memory")
            write_long_line(path, size // 2, "calcola")
            peak = peak_rss_bytes(programs["calcola"], path)
            print(f"{size >> 20:>5} MB {peak / 2**20:10.1f} MB {peak / size:21.1f}")

        print(f"\n# One line evaluated again and again ('{AGAIN_EXPRESSION}', answering y and")
        print("# typing a new value each time): peak memory (/usr/bin/time -v), median wall time")
        print(f"{'evaluated again':>15} {'peak RSS':>10} {'wall ms':>9}")
        for cycles in [100, 10_000, 1_000_000]:
            path = os.path.join(folder, "again")
            write_again_session(path, cycles)
            peak = peak_rss_bytes(programs["calcola"], path)
            seconds = alternate({"calcola": programs["calcola"]}, 3, lambda name: path)["calcola"]
            print(f"{cycles:>15,} {peak / 2**20:7.1f} MB {seconds * 1e3:9.1f}")

        table_section(calcola, one_formula, args.rounds, args.quick, folder)


if __name__ == "__main__":
    main()

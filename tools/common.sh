# Sourced by the scripts of tools/, never run: the stages of tools/check, the job count, the
# usage text that -h and --help print, the one way a failed step is reported, and the build step
# that keeps a build's output in a log.

calcola_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

# The stages of tools/check, in the order it runs them, the one list of them: each one's name,
# what tools/install-deps installs for it (the names of its functions) and what it runs, which
# both usage texts print. tools/check runs each as its function stage_NAME and refuses to start
# when one has none; the test agreement/stages checks CONTRIBUTING's table against this list.
stage_rows() {
  cat <<'EOF'
quick    | program unit_tests program_tests benchmarks gnu_parallel | the optimised build (ci-release): unit tests, transcripts through the program, terminal tests, fuzz input replays, the manual page's check
tidy     | program unit_tests clang_tidy | clang-tidy over src/ (tools/tidy): any finding fails
sanitize | program unit_tests program_tests | the AddressSanitizer + UndefinedBehaviorSanitizer build (ci-debug): the same tests
valgrind | program unit_tests valgrind_tool | the transcripts under valgrind memcheck (the ci-release program)
static   | program program_tests package lintian_tool | the static release program (static): transcripts and terminal tests; and the Debian package (tools/check-package), checked by lintian
windows  | build_tools mingw_and_wine | calcola.exe (MinGW-w64) under wine: every transcript fed "\n" and "\r\n" lines
libcxx   | program unit_tests program_tests clang_and_libcxx | clang 19 with libc++, built without zlib: unit tests, transcripts, terminal tests
fuzz     | program fuzzing | each libFuzzer target for FUZZ_SECONDS (60) seconds (tools/fuzz)
EOF
}
mapfile -t every_stage < <(stage_rows | sed -E 's/^([a-z0-9]+) .*/\1/')
# What a stage needs installed: the names of tools/install-deps' functions.
stage_needs() { stage_rows | awk -F' *[|] *' -v stage="$1" '$1 == stage { print $2 }'; }
# The stages with what each runs, for the usage texts.
stage_list() { stage_rows | awk -F' *[|] *' '{ printf "  %-9s %s\n", $1, $3 }'; }

is_stage() { [[ " ${every_stage[*]} " == *" $1 "* ]]; }

# The script's opening comment, the lines after "#!" up to the first that is no comment, and the
# stages where the script's usage names them.
usage() {
  sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
  if grep -q '^# Usage: .*STAGE' "$0"; then
    echo "Stages:"
    stage_list
  fi
}
# -h or --help as the first argument: the usage on standard output, status 0, nothing else done.
answer_help() {
  case ${1-} in -h | --help) usage; exit 0 ;; esac
}
# A wrong argument: what was wrong, then the usage, on standard error, status 2.
usage_error() {
  echo "tools/$(basename "$0"): $1" >&2
  usage >&2
  exit 2
}

# A step whose output went to a log failed: the log's last 40 lines (none where the caller has
# shown its own part of the log already: LINES 0), then what failed and where the whole log is,
# all on standard error; status 1.
# Usage: fail_with_log LOG WHAT [LINES]
fail_with_log() {
  local log=$1 what=$2 lines=${3:-40}
  [ "$lines" -eq 0 ] || tail -n "$lines" "$log" >&2
  echo "tools/$(basename "$0"): $what failed; the whole output is in ${log#"$calcola_root"/}" >&2
  exit 1
}

# Configures a preset and builds it (or the targets given), its output in build/logs/PRESET.log.
build_preset() {
  local preset=$1 log=$calcola_root/build/logs/$1.log targets=()
  shift
  [ $# -eq 0 ] || targets=(--target "$@")
  mkdir -p "$calcola_root/build/logs"
  (cd "$calcola_root" && cmake --preset "$preset" &&
    cmake --build --preset "$preset" -j "$jobs" "${targets[@]}") >"$log" 2>&1 ||
    fail_with_log "$log" "building the $preset preset"
}

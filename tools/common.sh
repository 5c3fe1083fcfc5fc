# Sourced by the scripts of tools/, never run: the stages of tools/check, the job count, the
# usage text that -h and --help print, the one way a failed step is reported, and the build step
# that keeps a build's output in a log.

calcola_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

# The stages of tools/check, in the order it runs them, each with what it runs. tools/check
# and tools/install-deps take their names from here, and both usage texts print this list.
stage_list() {
  cat <<'EOF'
  quick     the optimised build (ci-release): unit tests, transcripts through the program,
            terminal tests, fuzz input replays, the manual page's check
  tidy      clang-tidy over src/ (tools/tidy): any finding fails
  sanitize  the AddressSanitizer + UndefinedBehaviorSanitizer build (ci-debug): the same tests
  valgrind  the transcripts under valgrind memcheck (the ci-release program)
  static    the static release program (static): transcripts and terminal tests; and the
            Debian package (tools/check-package), checked by lintian
  windows   calcola.exe (MinGW-w64) under wine: every transcript fed "\n" and "\r\n" lines
  libcxx    clang 19 with libc++: unit tests, transcripts, terminal tests
  fuzz      each libFuzzer target for FUZZ_SECONDS (60) seconds (tools/fuzz)
EOF
}
mapfile -t every_stage < <(stage_list | sed -n 's/^  \([a-z]\{1,\}\) .*/\1/p')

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

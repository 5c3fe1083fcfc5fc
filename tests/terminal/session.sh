# shellcheck shell=bash
# Runs calcola at a terminal inside tmux and reads its screen; sourced by the terminal tests.
# Each test types at the program as a person would, through a shell with job control, so that
# Ctrl-C reaches the program alone, as at an interactive shell.
#
# Set before sourcing: program (the calcola binary). Then: start [VAR=value ...] [-- COMMAND],
# and the functions below. The socket name starts with $CALCOLA_TMUX_SOCKET when it is set.

# shellcheck disable=SC2154 # the sourcing test sets it
: "${program:?set program before sourcing session.sh}"

readonly poll_interval=0.1
# Each wait polls the screen every tenth of a second, for at most this long: a sanitizer build
# on a busy machine starts slowly, and a broken one must still fail rather than hang.
readonly max_polls=300

work=$(mktemp -d)
socket=${CALCOLA_TMUX_SOCKET:-calcola-test}-$$
session=calcola
socket_path=
status_file=$work/status
# An empty home: no ~/.inputrc of the machine's own reaches the program unless a test writes one,
# and INPUTRC names the one in it, so that the system's /etc/inputrc, which readline reads when a
# user has none, does not reach it either.
home=$work/home
mkdir "$home"

tmx() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
# kill-server leaves the socket file behind.
cleanup() {
  tmx kill-server 2>/dev/null || true
  [ -z "$socket_path" ] || rm -f "$socket_path"
  rm -rf "$work"
}
trap cleanup EXIT

# No user configuration is loaded: the pane runs its command with sh, on a terminal type that
# every terminfo database has, and stays after the program so that a failure can still show its
# screen. The history keeps every line a test prints.
cat >"$work/tmux.conf" <<'END'
set-option -g default-shell /bin/sh
set-option -g default-terminal screen
set-option -g remain-on-exit on
set-option -g history-limit 10000
END

fail() {
  echo "FAIL: $1; the screen shows:"
  screen
  exit 1
}

# Starts calcola, with standard input and output the pane's terminal unless a command after
# "--" redirects them (the program is "$program" there). The exit status goes through a file:
# tmux 3.3 at times never reaps a pane's process, and then never learns its status.
start() {
  local settings=(LANG=C.UTF-8 HOME="$home" INPUTRC="$home/.inputrc") run
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    settings+=("$1")
    shift
  done
  [ "${1:-}" = -- ] && shift
  # shellcheck disable=SC2016 # the pane's shell expands it
  if [ $# -gt 0 ]; then run=$1; else run='"$program"'; fi
  local command
  command="set -m; $run; echo \$? >$(printf '%q' "$status_file.new")"
  command+="; mv $(printf '%q %q' "$status_file.new" "$status_file")"
  unset TMUX INPUTRC
  env "${settings[@]}" program="$program" \
    tmux -L "$socket" -f "$work/tmux.conf" new-session -d -s "$session" -x 100 -y 40 \
    "$command" 2>"$work/tmux.err" || fail "tmux cannot start: $(cat "$work/tmux.err")"
  socket_path=$(tmx display-message -p '#{socket_path}')
  pane_tty=$(tmx display-message -p -t "$session" '#{pane_tty}')
}

# The visible screen, without the empty lines below the text.
screen() { tmx capture-pane -p -t "$session"; }
# Everything the pane showed since the start, scrolled off or not.
whole_output() { tmx capture-pane -p -S - -t "$session"; }
# The same with each line that the terminal wrapped joined again.
joined_output() { tmx capture-pane -p -J -S - -t "$session"; }

# Waits until at least COUNT lines of the whole output match the extended regular expression.
wait_for_lines() {
  local pattern=$1 count=$2 polls=0
  while (($(whole_output | grep -cE -- "$pattern" || true) < count)); do
    ((++polls <= max_polls)) || fail "no $count lines matching '$pattern'"
    sleep "$poll_interval"
  done
}

# Waits until the line editor owns the terminal: before that the terminal's own line discipline
# would echo the keys and take Backspace itself, and the test would prove nothing.
wait_for_editor() {
  local polls=0
  until stty -a -F "$pane_tty" | grep -qE -- '(^|[[:space:]])-icanon([[:space:]]|$)'; do
    ((++polls <= max_polls)) || fail "the line editor never took the terminal"
    sleep "$poll_interval"
  done
}

# Sends keys: "text:..." types the text, "hex:1b5b41" sends those bytes, anything else is a
# tmux key name (Enter, C-Left, M-b, ...).
keys() {
  local key
  for key in "$@"; do
    case $key in
      text:*) tmx send-keys -t "$session" -l "${key#text:}" ;;
      hex:*)
        local bytes
        read -r -a bytes <<<"$(printf '%s' "${key#hex:}" | sed 's/../& /g')"
        tmx send-keys -t "$session" -H "${bytes[@]}"
        ;;
      *) tmx send-keys -t "$session" "$key" ;;
    esac
  done
}

# Waits for the COUNT-th line matching PATTERN and for the editor, then sends the keys.
at_prompt() {
  local pattern=$1 count=$2
  shift 2
  wait_for_lines "$pattern" "$count"
  wait_for_editor
  keys "$@"
}

# Everything the program showed must be EXPECTED, line for line (without tmux's own note once
# the program has ended).
expect_screen() {
  local expected=$1 actual
  actual=$(whole_output | grep -v '^Pane is dead')
  if [ "$actual" != "$expected" ]; then
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
    fail "the screen differs from the expected one (diff above: expected, then shown)"
  fi
}

# The program must end, with status 0 or the one given.
expect_end() {
  local expected=${1:-0} polls=0 status
  until [ -f "$status_file" ]; do
    ((++polls <= max_polls)) || fail "the program did not end"
    sleep "$poll_interval"
  done
  status=$(cat "$status_file")
  [ "$status" = "$expected" ] || fail "calcola ended with status $status, not $expected"
}

# The program's pid, when the pane runs an interactive shell (start -- 'bash ... -i') and the
# program is its child.
program_pid() {
  local sh shell
  sh=$(tmx display-message -p -t "$session" '#{pane_pid}')
  shell=$(ps -o pid= --ppid "$sh" | tr -d " ")
  ps -o pid= --ppid "$shell" | tr -d ' '
}

# A process has ended once it is gone or a zombie; stopped ("T") it has not.
process_state() { awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null || echo gone; }
wait_for_end_of() {
  local pid=$1 polls=0 state
  until state=$(process_state "$pid") && { [ "$state" = gone ] || [ "$state" = Z ]; }; do
    ((++polls <= max_polls)) || fail "the program $pid has not ended: its state is $state"
    sleep "$poll_interval"
  done
}

# shellcheck disable=SC2034 # for the tests that source this file
expression_prompt='^INVIO per terminare$'
# shellcheck disable=SC2034

question='^Desideri modificare le variabili \? \(y/n\)'

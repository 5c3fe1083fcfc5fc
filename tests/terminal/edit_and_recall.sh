#!/usr/bin/env bash
# Runs calcola at a terminal inside tmux, types at it as a person would and reads the screen:
# a typo fixed with Left and Backspace, the values, n at the question, then Up and Enter to
# evaluate the same expression again, and Ctrl-D at the prompt to end with status 0.
# Usage: edit_and_recall.sh PROGRAM
set -euo pipefail

program=$1
readonly status_skip=77
# Each wait polls the screen every tenth of a second, for at most this long: a sanitizer build
# on a busy machine starts slowly, and a broken one must still fail rather than hang.
readonly poll_interval=0.1
readonly max_polls=300

if ! command -v tmux >/dev/null; then
  echo "SKIP: tmux is not installed"
  exit "$status_skip"
fi

work=$(mktemp -d)
socket=calcola-test-$$
session=calcola
socket_path=
tmx() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
# kill-server leaves the socket file behind.
cleanup() {
  tmx kill-server 2>/dev/null || true
  [ -z "$socket_path" ] || rm -f "$socket_path"
  rm -rf "$work"
}
trap cleanup EXIT

# No user configuration is loaded: the pane runs the command below with sh, on a terminal type
# that every terminfo database has, and stays after the program so that a failure can still
# show its screen. The exit status goes through a file: tmux 3.3 at times never reaps a pane's
# process, and then never learns its status.
cat >"$work/tmux.conf" <<'END'
set-option -g default-shell /bin/sh
set-option -g default-terminal screen
set-option -g remain-on-exit on
END
status_file=$work/status
command="$(printf '%q' "$program"); echo \$? >$(printf '%q' "$status_file.new")"
command+="; mv $(printf '%q %q' "$status_file.new" "$status_file")"
unset TMUX
if ! tmx new-session -d -s "$session" -x 120 -y 40 "$command" 2>"$work/tmux.err"; then
  echo "SKIP: tmux cannot start: $(cat "$work/tmux.err")"
  exit "$status_skip"
fi
socket_path=$(tmx display-message -p '#{socket_path}')
pane_tty=$(tmx display-message -p -t "$session" '#{pane_tty}')

screen() { tmx capture-pane -p -t "$session"; }

fail() {
  echo "FAIL: $1; the screen shows:"
  screen
  exit 1
}

# Waits until at least COUNT lines of the screen match the extended regular expression.
wait_for_lines() {
  local pattern=$1 count=$2 polls=0
  while (($(screen | grep -cE -- "$pattern" || true) < count)); do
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

# Waits for the COUNT-th line matching PATTERN and for the editor, then sends the keys.
at_prompt() {
  local pattern=$1 count=$2
  shift 2
  wait_for_lines "$pattern" "$count"
  wait_for_editor
  tmx send-keys -t "$session" "$@"
}

expression_prompt='^INVIO per terminare$'
question='^Desideri modificare le variabili \? \(y/n\)'

# The typo: nn instead of n; three times Left puts the cursor right after it.
at_prompt "$expression_prompt" 1 -l 'C0*exp(nn*t)'
tmx send-keys -t "$session" Left Left Left BSpace Enter
at_prompt '^c0 =' 1 2 Enter
at_prompt '^n =' 1 1 Enter
at_prompt '^t =' 1 0.5 Enter
wait_for_lines "^il risultato e' : 3\.29744$" 1
# A blank line at the question asks again without a word. The n goes with it: sent later, it
# could reach the terminal in the instant between the two reads, when the editor lets go of it.
at_prompt "$question" 1 Enter n Enter

# Up calls back the corrected expression; it must stand on the line before Enter sends it.
at_prompt "$expression_prompt" 2 Up
wait_for_lines '^C0\*exp\(n\*t\)$' 2
tmx send-keys -t "$session" Enter
at_prompt '^c0 =' 2 1 Enter
at_prompt '^n =' 2 2 Enter
at_prompt '^t =' 2 1 Enter
wait_for_lines "^il risultato e' : 7\.38906$" 1
at_prompt "$question" 2 n Enter
wait_for_lines "$expression_prompt" 3
wait_for_editor

# The screen is the piped transcript with the typed lines in it: no prompt twice, no key left
# over from the editing.
expected="TEST per il calcolo di espressioni mediante
la conversione in notazione grenvola postfissa
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare
C0*exp(n*t)
c0 = 2
n = 1
t = 0.5
con
c0=2
n=1
t=0.5

il risultato e' : 3.29744
Desideri modificare le variabili ? (y/n)
n
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare
C0*exp(n*t)
c0 = 1
n = 2
t = 1
con
c0=1
n=2
t=1

il risultato e' : 7.38906
Desideri modificare le variabili ? (y/n) n
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare"
# The command substitution drops the empty lines below the text.
actual=$(screen)
if [ "$actual" != "$expected" ]; then
  diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
  fail "the screen differs from the expected one (diff above: expected, then shown)"
fi

# Ctrl-D on the empty expression line ends the program, as the end of input does.
tmx send-keys -t "$session" C-d
polls=0
until [ -f "$status_file" ]; do
  ((++polls <= max_polls)) || fail "Ctrl-D at the prompt did not end the program"
  sleep "$poll_interval"
done
status=$(cat "$status_file")
[ "$status" = 0 ] || fail "calcola ended with status $status after Ctrl-D, not 0"
echo "PASS"

#!/usr/bin/env bash
# The signals that end a program, sent while calcola edits a line at a terminal: SIGHUP (the
# terminal closed) and SIGQUIT (Ctrl-\) end it at once, with the status of that signal and the
# terminal's modes as they were before it; a SIGHUP that the shell ignores, as nohup leaves it,
# stays ignored.
# Usage: signals.sh PROGRAM CASE
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck disable=SC2034 # session.sh reads it
program=$1
case_name=$2
source "$(dirname "$0")/session.sh"

# Starts the program from an interactive shell, its modes noted before, and waits until it edits
# a line; sets `pid`. Words before the program (nohup ...) go first.
start_from_shell() {
  start 'PS1=shell> ' -- 'bash --norc --noprofile -i'
  wait_for_lines '^shell>' 1
  # No core file from SIGQUIT in the test's folder.
  # shellcheck disable=SC2016 # the pane's shell expands it
  keys 'text:ulimit -c 0; cd "$HOME"; stty -a >before; '"$*"' "$program"' Enter
  at_prompt "$expression_prompt" 1 text:1+1
  wait_for_lines '^1\+1$' 1
  pid=$(program_pid)
}

# The shell's own answers after the program: its status, and whether the modes are the same.
expect_shell_sees() {
  local status=$1
  # shellcheck disable=SC2016 # the pane's shell expands it
  keys 'text:echo "status $?"; stty -a | cmp -s before - && echo same modes' Enter
  wait_for_lines "^status $status$" 1
  wait_for_lines '^same modes$' 1
  keys text:exit Enter
  expect_end 0
}

# A signal that ends the program: the status that it gives at a shell, 128 and its number.
ends_with() {
  local signal=$1 status=$2 pid
  start_from_shell
  kill -"$signal" "$pid"
  wait_for_end_of "$pid"
  expect_shell_sees "$status"
}
check_hangup() { ends_with HUP 129; }
check_quit() { ends_with QUIT 131; }

# nohup takes the terminal from a program (standard input from /dev/null, output to nohup.out),
# so the program takes it back through sh; the SIGHUP that nohup ignores stays ignored, and the
# line goes on being edited.
check_hangup_ignored_under_nohup() {
  # shellcheck disable=SC2016 # sh expands it
  start_from_shell nohup sh -c \''exec "$0" </dev/tty >/dev/tty 2>&1'\'
  kill -HUP "$pid"
  # The line is still the editor's: what is typed after the signal joins it.
  keys text:0 Enter
  wait_for_lines "^il risultato e' : 11$" 1
  at_prompt "$expression_prompt" 2 C-d
  wait_for_end_of "$pid"
  expect_shell_sees 0
}

# The cases are the functions named check_CASE, and only they: tests/terminal/CMakeLists.txt
# makes one test of each.
declare -F "check_$case_name" >/dev/null || {
  echo "unknown case $case_name"
  exit 2
}
"check_$case_name"
echo PASS

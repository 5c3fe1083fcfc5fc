#!/usr/bin/env bash
# One keystroke case at a real terminal: calcola runs inside tmux, the case types at it and
# compares the screen with the one it must show.
# Usage: keystrokes.sh PROGRAM CASE
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck disable=SC2034 # session.sh runs it
program=$1
case_name=$2
source "$(dirname "$0")/session.sh"

# The expression lines as the screen shows them once typed, one per prompt: what the program
# read, since the editor shows the line it hands over.
typed_lines() { whole_output | grep -A1 -E "$expression_prompt" | grep -vE -- "$expression_prompt|^--$"; }
results() { whole_output | grep -E "^il risultato e' : "; }

# Typed or pasted, a character above 127 shows as itself and reaches the expression reader
# whole, which refuses it; with LANG=C as with a UTF-8 locale. Backspace takes it whole.
check_characters() {
  start "$@"
  at_prompt "$expression_prompt" 1 'text:2×3' Enter
  at_prompt "$expression_prompt" 2 'text:6÷÷' BSpace text:2 Enter
  wait_for_lines "$expression_prompt" 3
  tmx set-buffer -- 'sen(30°)−4'
  wait_for_editor
  tmx paste-buffer -t "$session"
  keys Enter
  at_prompt "$expression_prompt" 4 C-d
  expect_end
  local expected
  expected=$(printf '%s\n' '2×3' '6÷2' 'sen(30°)−4')
  [ "$(typed_lines | head -n 3)" = "$expected" ] || fail "the typed lines are not those expected:
$expected"
  (($(whole_output | grep -c '^errore sintattico$') == 3)) || fail "three lines must be refused"
}

# Each row: the keys, the line they must give, its result. "12+345" with the cursor moved by
# word, in every encoding of Ctrl-Left and Ctrl-Right, Alt-b and Alt-f, and Home, End and
# Delete in each terminal's own; then keys that no binding handles, which insert nothing.
check_keys() {
  local rows=(
    '12+6345|6357|text:12+345 C-Left text:6'
    '12+6345|6357|text:12+345 hex:1b5b313b3544 text:6'
    '12+6345|6357|text:12+345 hex:1b4f64 text:6'
    '12+6345|6357|text:12+345 hex:1b5b3544 text:6'
    '12+6345|6357|text:12+345 M-b text:6'
    '127+345|472|text:12+345 hex:1b5b317e C-Right text:7'
    '127+345|472|text:12+345 hex:1b5b377e hex:1b4f63 text:7'
    '127+345|472|text:12+345 hex:1b5b48 hex:1b5b3543 text:7'
    '127+345|472|text:12+345 hex:1b4f48 M-f text:7'
    '12+3457|3469|text:12+345 Home hex:1b5b347e text:7'
    '12+3457|3469|text:12+345 Home hex:1b5b387e text:7'
    '12+3457|3469|text:12+345 Home hex:1b5b46 text:7'
    '12+3457|3469|text:12+345 Home hex:1b4f46 text:7'
    '2+345|347|text:12+345 Home hex:1b5b337e'
    '12-6345|-6333|text:12-345 C-Left text:6'
    '2.65|2.65|text:2.5 C-Left text:6'
    '1+1|2|text:1+ PPage NPage IC F5 F12 C-PPage S-F5 M-Left C-Up F1 text:1'
    '1+1|2|text:1+ hex:1b5b357e hex:1b5b357e hex:1b5b355e hex:1b5b32347e hex:1b5b5b41 text:1'
    '1+1|2|text:1+ hex:1b5b313b3344 hex:1b5b31353b327e hex:1b4f50 hex:1b5b5a hex:1b4f61 text:1'
  )
  start
  local row count=0 line result sent
  for row in "${rows[@]}"; do
    IFS='|' read -r line result sent <<<"$row"
    # shellcheck disable=SC2086 # the keys are words
    at_prompt "$expression_prompt" $((++count)) $sent Enter
    wait_for_lines "^il risultato e' : " "$count"
    [ "$(typed_lines | sed -n "${count}p")" = "$line" ] || fail "'$sent' did not give '$line'"
    [ "$(results | sed -n "${count}p")" = "il risultato e' : $result" ] ||
      fail "'$sent' did not give $result"
  done
}

banner="TEST per il calcolo di espressioni mediante
la conversione in notazione grenvola postfissa
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare"

# Ctrl-C discards the line being typed, wherever the cursor is, and asks the same question
# again; the session goes on.
check_interrupt() {
  start
  at_prompt "$expression_prompt" 1 text:7+8 Left Left C-c
  at_prompt "$expression_prompt" 2 text:x Enter
  at_prompt '^x =' 1 text:5 C-c
  at_prompt '^x =' 2 text:2 Enter
  at_prompt "$question" 1 text:y C-c
  at_prompt "$question" 2 text:n Enter
  at_prompt "$expression_prompt" 3 text:1+1 Enter
  wait_for_lines "^il risultato e' : 2$" 2
  wait_for_lines "$expression_prompt" 4
  expect_screen "$banner
7+8^C
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare
x
x = 5^C
x = 2
con
x=2

il risultato e' : 2
Desideri modificare le variabili ? (y/n) y^C
Desideri modificare le variabili ? (y/n) n
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare
1+1
L'espressione non ha variabili ma solo costanti
con

il risultato e' : 2
L'espressione non ha variabili ma solo costanti
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare"
}

# Enter alone at the question shows it again; an answer after a blank is still the answer.
check_question() {
  start
  at_prompt "$expression_prompt" 1 text:x Enter
  at_prompt '^x =' 1 text:2 Enter
  at_prompt "$question" 1 Enter
  at_prompt "$question" 2 'text:   ' Enter
  at_prompt "$question" 3 'text: yes' Enter
  at_prompt '^x =' 2 text:3 Enter
  at_prompt "$question" 4 text:n Enter
  at_prompt "$expression_prompt" 2 Enter
  expect_end
  expect_screen "$banner
x
x = 2
con
x=2

il risultato e' : 2
Desideri modificare le variabili ? (y/n)
Desideri modificare le variabili ? (y/n)
Desideri modificare le variabili ? (y/n)  yes
x = 3
con
x=3

il risultato e' : 3
Desideri modificare le variabili ? (y/n) n
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare"
}

# Ctrl-D at a value prompt is the end of input, and final: the other values are 0, the listing
# and the result follow, and the program ends with status 0 without waiting again.
check_end_at_value() {
  start
  at_prompt "$expression_prompt" 1 text:x+y Enter
  at_prompt '^x =' 1 C-d
  expect_end
  expect_screen "$banner
x+y
x = ^D
y =
con
x=0
y=0

il risultato e' : 0
Desideri modificare le variabili ? (y/n)
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare"
}

# Ctrl-D at the question ends the program too.
check_end_at_question() {
  start
  at_prompt "$expression_prompt" 1 text:x Enter
  at_prompt '^x =' 1 text:4 Enter
  at_prompt "$question" 1 C-d
  expect_end
  expect_screen "$banner
x
x = 4
con
x=4

il risultato e' : 4
Desideri modificare le variabili ? (y/n) ^D
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare"
}

# Tab completes a function name; with more than one choice it lists them under the line.
check_completion() {
  start
  at_prompt "$expression_prompt" 1 text:arct Tab 'text:1)' Enter
  wait_for_lines "^il risultato e' : 0\.785398$" 1
  at_prompt "$expression_prompt" 2 text:2*s Tab
  wait_for_lines '^sen\(  sqrt\(' 1
  keys 'text:qrt(16)' Enter
  wait_for_lines "^il risultato e' : 8$" 1
  wait_for_lines "$expression_prompt" 3
  expect_screen "$banner
arctan(1)
L'espressione non ha variabili ma solo costanti
con

il risultato e' : 0.785398
L'espressione non ha variabili ma solo costanti
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare
2*s
sen(  sqrt(
2*sqrt(16)
L'espressione non ha variabili ma solo costanti
con

il risultato e' : 8
L'espressione non ha variabili ma solo costanti
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare"
}

# A calcola: line of ~/.editrc binds a key; another program's line does not reach calcola.
check_editrc() {
  printf '%s\n' 'calcola:bind -s ^T sqrt(' 'othereditor:bind -s ^G 99+' >"$home/.editrc"
  start
  at_prompt "$expression_prompt" 1 C-t 'text:16)' Enter
  at_prompt "$expression_prompt" 2 text:1+ C-g text:1 Enter
  wait_for_lines "^il risultato e' : 2$" 1
  local expected
  expected=$(printf '%s\n' 'sqrt(16)' '1+1')
  [ "$(typed_lines | head -n 2)" = "$expected" ] || fail "the typed lines are not those expected:
$expected"
  [ "$(results)" = "il risultato e' : 4
il risultato e' : 2" ] || fail "the results are not 4 and 2"
}

# Standard input a terminal, standard output a file: no line editor, the terminal's own line
# reading, and the file holds what a pipe would give.
check_output_to_file() {
  # shellcheck disable=SC2016 # the pane's shell expands it
  start -- '"$program" >"$HOME/out"'
  # The terminal echoes in its own line discipline; there is no prompt on the screen to wait for.
  keys text:2+3 Enter Enter
  expect_end
  local expected
  expected=$(printf '%s\n' 2+3 '' | "$program")
  [ "$(cat "$home/out")" = "$expected" ] || fail "the output file is not what a pipe gives"
}

# Without the line editor Ctrl-C keeps its default: it ends the program (status 128 + SIGINT).
# bash runs it, with job control: sh would end itself too when its job dies of Ctrl-C, and then
# never tell the status.
check_interrupt_without_editor() {
  # shellcheck disable=SC2016 # the pane's shell expands it
  start -- 'bash -c '\''set -m; "$program" >"$HOME/out"'\'''
  # The program writes its prompt out before it waits for the line.
  local polls=0
  until grep -q '^INVIO per terminare$' "$home/out" 2>/dev/null; do
    ((++polls <= max_polls)) || fail "the prompt never reached the file"
    sleep "$poll_interval"
  done
  keys text:2+3 C-c
  expect_end 130
}

case $case_name in
  characters) check_characters ;;
  characters_lang_c) check_characters LANG=C LC_ALL= ;;
  keys) check_keys ;;
  interrupt) check_interrupt ;;
  question) check_question ;;
  end_at_value) check_end_at_value ;;
  end_at_question) check_end_at_question ;;
  completion) check_completion ;;
  editrc) check_editrc ;;
  output_to_file) check_output_to_file ;;
  interrupt_without_editor) check_interrupt_without_editor ;;
  *)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
echo PASS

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
# whole, which refuses it; with LANG=C as with a UTF-8 locale. Backspace takes it whole. A byte
# that is no UTF-8 (a Latin-1 terminal's "×") is kept as U+FFFD, and refused as through a pipe.
with_characters() {
  start "$@"
  at_prompt "$expression_prompt" 1 'text:2×3' Enter
  at_prompt "$expression_prompt" 2 'text:6÷÷' BSpace text:2 Enter
  wait_for_lines "$expression_prompt" 3
  tmx set-buffer -- 'sen(30°)−4'
  wait_for_editor
  tmx paste-buffer -t "$session"
  keys Enter
  at_prompt "$expression_prompt" 4 hex:32d733 Enter
  at_prompt "$expression_prompt" 5 hex:6369747465 hex:e0 hex:2b31 Enter
  at_prompt "$expression_prompt" 6 C-d
  expect_end 0
  local expected
  expected=$(printf '%s\n' '2×3' '6÷2' 'sen(30°)−4' '2�3' 'citte�+1')
  [ "$(typed_lines | head -n 5)" = "$expected" ] || fail "the typed lines are not those expected:
$expected"
  (($(whole_output | grep -c '^errore sintattico$') == 5)) || fail "five lines must be refused"
}

# A single-byte locale: the editor works in it, so that every byte is a character of its own
# and reaches the line. tmux shows the pane as UTF-8, where these bytes show as nothing: the
# results tell what the program read.
with_single_byte_locale() {
  local locale=$1
  locale -a 2>/dev/null | grep -qix "$(printf '%s' "$locale" | sed 's/ISO-8859-1/iso88591/')" || {
    echo "SKIP: the locale $locale is not generated here"
    exit 77
  }
  start LC_ALL="$locale"
  # 2, ×, 3: not 23, as when the byte was dropped.
  at_prompt "$expression_prompt" 1 hex:32d733 Enter
  # A UTF-8 "×" from this terminal is two characters, Ã and U+0097: two Backspaces take both.
  at_prompt "$expression_prompt" 2 hex:32c397 BSpace BSpace text:3 Enter
  at_prompt "$expression_prompt" 3 hex:6369747465 hex:e0 hex:2b31 Enter
  at_prompt "$expression_prompt" 4 hex:32c397 BSpace text:3 Enter
  at_prompt "$expression_prompt" 5 C-d
  expect_end 0
  (($(whole_output | grep -c '^errore sintattico$') == 3)) || fail "three lines must be refused"
  [ "$(results)" = "il risultato e' : 23" ] || fail "2, Ã, U+0097, two Backspaces, 3 must give 23"
}

check_characters() { with_characters; }
# The "C" locale is a single-byte one too: readline takes each byte as a character there.
check_characters_lang_c() { with_single_byte_locale C; }
check_latin1() { with_single_byte_locale it_IT.ISO-8859-1; }

# Types each row's keys and Enter at the expression prompt, where the session already shows
# `done` results: the typed line and its result must be the row's.
type_rows() {
  local done=$1 row count line result sent
  shift
  count=$done
  for row in "$@"; do
    IFS='|' read -r line result sent <<<"$row"
    # shellcheck disable=SC2086 # the keys are words
    at_prompt "$expression_prompt" $((++count)) $sent Enter
    wait_for_lines "^il risultato e' : " "$count"
    [ "$(typed_lines | sed -n "${count}p")" = "$line" ] || fail "'$sent' did not give '$line'"
    [ "$(results | sed -n "${count}p")" = "il risultato e' : $result" ] ||
      fail "'$sent' did not give $result"
  done
}

# Each row: the keys, the line they must give, its result. "12+345" with the cursor moved by
# word, in every encoding of Ctrl-Left and Ctrl-Right, Alt-Left and Alt-Right (xterm's and tmux's
# "ESC [1;3D"), Alt-b and Alt-f, and Home, End and Delete in each terminal's own; Alt and a digit,
# which types the digit rather than start a repeat count; the word moves from an operator or a blank and up to either
# end; the same keys with Alt sent as an ESC before them; Ctrl-U; then keys that no binding
# handles, at both ends of the key numbers and modifiers, which insert nothing.
check_keys() {
  local rows=(
    '12+6345|6357|text:12+345 C-Left text:6'
    '12+6345|6357|text:12+345 hex:1b5b313b3544 text:6'
    '12+6345|6357|text:12+345 hex:1b4f64 text:6'
    '12+6345|6357|text:12+345 hex:1b5b3544 text:6'
    '12+6345|6357|text:12+345 M-b text:6'
    '12+6345|6357|text:12+345 M-Left text:6'
    '12+6345|6357|text:12+345 hex:1b5b313b3344 text:6'
    '12+6345|6357|text:12+345 hex:1b5b313b3544 text:6'
    '127+345|472|text:12+345 hex:1b5b317e C-Right text:7'
    '127+345|472|text:12+345 hex:1b5b377e hex:1b4f63 text:7'
    '127+345|472|text:12+345 hex:1b5b48 hex:1b5b3543 text:7'
    '127+345|472|text:12+345 hex:1b4f48 M-f text:7'
    '127+345|472|text:12+345 Home hex:1b5b313b3343 text:7'
    '123|123|text:1 M-2 text:3'
    '123|123|text:1 Escape text:23'
    '12+3457|3469|text:12+345 Home hex:1b5b347e text:7'
    '12+3457|3469|text:12+345 Home hex:1b5b387e text:7'
    '12+3457|3469|text:12+345 Home hex:1b5b46 text:7'
    '12+3457|3469|text:12+345 Home hex:1b4f46 text:7'
    '2+345|347|text:12+345 Home hex:1b5b337e'
    '12-6345|-6333|text:12-345 C-Left text:6'
    '2.65|2.65|text:2.5 C-Left text:6'
    '612+345|957|text:12+345 Left Left Left Left C-Left text:6'
    '12+3456|3468|text:12+345 Left Left Left Left C-Right text:6'
    '612 + 345|957|text:12 Space text:+ Space text:345 C-Left C-Left C-Left text:6'
    '12 + 3456|3468|text:12 Space text:+ Space text:345 Home C-Right C-Right C-Right text:6'
    '12+6345|6357|text:12+345 hex:1b1b5b44 text:6'
    '126+345|471|text:12+345 hex:1b1b4f44 hex:1b1b5b313b3544 hex:1b1b5b43 text:6'
    '2+345|347|text:12+345 hex:1b1b5b48 hex:1b1b5b337e'
    '12+3457|3469|text:12+345 Home hex:1b1b5b46 text:7'
    '645|645|text:12+345 Left Left C-u text:6'
    '6|6|text:12+345 C-u text:6'
    '1+1|2|text:1+ F5 F12 C-PPage S-F5 M-Home C-Up F1 text:1'
    '1+1|2|text:1+ hex:1b5b355e hex:1b5b32347e hex:1b5b5b41 text:1'
    '1+1|2|text:1+ hex:1b5b313b3348 hex:1b5b31353b327e hex:1b4f50 hex:1b5b5a hex:1b4f61 text:1'
    '1+1|2|text:1+ hex:1b5b327e hex:1b5b33347e hex:1b5b323b327e hex:1b5b33343b31367e text:1'
    '1+1|2|text:1+ hex:1b5b333424 hex:1b5b33345e hex:1b5b333440 hex:1b5b313b3241 text:1'
    '1+1|2|text:1+ hex:1b5b313b313653 hex:1b4f3250 hex:1b4f3853 hex:1b5b5b45 text:1'
    '1+1|2|text:1+ hex:1b1b5b32347e hex:1b1b4f50 hex:1b1b5b33343b31367e text:1'
  )
  start
  type_rows 0 "${rows[@]}"
  at_prompt "$expression_prompt" $((${#rows[@]} + 1)) C-d
  expect_end 0
}

banner="TEST per il calcolo di espressioni mediante
la conversione in notazione grenvola postfissa
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare"

# Ctrl-C discards the line being typed, wherever the cursor is, and asks the same question
# again; the session goes on.
check_interrupt() {
  start
  # Ctrl-C comes once the screen shows what was typed, as when a person types: the terminal
  # throws away what the program has not read yet.
  at_prompt "$expression_prompt" 1 text:7+8 Left Left
  wait_for_lines '^7\+8$' 1
  keys C-c
  at_prompt "$expression_prompt" 2 text:x Enter
  at_prompt '^x =' 1 text:5
  wait_for_lines '^x = 5$' 1
  keys C-c
  at_prompt '^x =' 2 text:2 Enter
  at_prompt "$question" 1 text:y
  wait_for_lines '^Desideri modificare le variabili \? \(y/n\) y$' 1
  keys C-c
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
  keys C-d
  expect_end 0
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
  expect_end 0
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
  expect_end 0
  expect_screen "$banner
x+y
x =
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
  expect_end 0
  expect_screen "$banner
x
x = 4
con
x=4

il risultato e' : 4
Desideri modificare le variabili ? (y/n)
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare"
}

# Tab completes a function name; with more than one choice a second Tab lists them under the
# line. After a prefix that no function has, and at a value prompt, it inserts nothing.
check_completion() {
  start
  at_prompt "$expression_prompt" 1 text:arct Tab 'text:1)' Enter
  wait_for_lines "^il risultato e' : 0\.785398$" 1
  at_prompt "$expression_prompt" 2 text:2*s Tab Tab
  wait_for_lines '^sen\( +sqrt\($' 1
  keys 'text:qrt(16)' Enter
  wait_for_lines "^il risultato e' : 8$" 1
  at_prompt "$expression_prompt" 3 text:2*q Tab BSpace text:3 Enter
  at_prompt "$expression_prompt" 4 text:x Enter
  at_prompt '^x =' 1 text:s Tab BSpace text:3 Tab Enter
  at_prompt "$question" 1 text:n Enter
  at_prompt "$expression_prompt" 5 C-d
  expect_end 0
  expect_screen "$banner
arctan(1)
L'espressione non ha variabili ma solo costanti
con

il risultato e' : 0.785398
L'espressione non ha variabili ma solo costanti
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare
2*s
sen(   sqrt(
2*sqrt(16)
L'espressione non ha variabili ma solo costanti
con

il risultato e' : 8
L'espressione non ha variabili ma solo costanti
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare
2*3
L'espressione non ha variabili ma solo costanti
con

il risultato e' : 6
L'espressione non ha variabili ma solo costanti
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare
x
x = 3
con
x=3

il risultato e' : 3
Desideri modificare le variabili ? (y/n) n
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare"
}

# ~/.inputrc: a "$if calcola" section binds a key; another program's section does not reach
# calcola. A line that readline does not understand gets readline's message on standard error,
# never on standard output, and the lines after it still apply. Delete bound as Debian's
# /etc/inputrc binds it, at the end of the line, adds no line break to the lines after it.
check_inputrc() {
  printf '%s\n' '$if calcola' '"\C-t": "sqrt("' '$endif' '$if othereditor' '"\C-g": "99+"' \
    '$endif' 'set frobnicate on' '"\C-y": "7"' '"\e[3~": delete-char' >"$home/.inputrc"
  # shellcheck disable=SC2016 # the pane's shell expands it
  start -- '"$program" 2>"$HOME/errors"'
  at_prompt "$expression_prompt" 1 C-t 'text:16)' Enter
  at_prompt "$expression_prompt" 2 text:1+ C-g text:1 Enter
  at_prompt "$expression_prompt" 3 text:1+ C-y Delete Enter
  at_prompt "$expression_prompt" 4 text:5 Enter
  at_prompt "$expression_prompt" 5 C-d
  expect_end 0
  local expected
  expected=$(printf '%s\n' 'sqrt(16)' '1+1' '1+7')
  [ "$(typed_lines | head -n 3)" = "$expected" ] || fail "the typed lines are not those expected:
$expected"
  [ "$(whole_output | head -n 1)" = "TEST per il calcolo di espressioni mediante" ] ||
    fail "the screen does not start with the banner"
  [ "$(whole_output | grep -A1 -x 5 | tail -n 1)" = "L'espressione non ha variabili ma solo costanti" ] ||
    fail "a line break too many after a line"
  expected="readline: $home/.inputrc: line 7: frobnicate: unknown variable name"
  # Ctrl-G rings the bell there too, as readline does.
  [ "$(tr -d '\a' <"$home/errors")" = "$expected" ] || fail "standard error is not:
$expected"
}

# The visible rows under the last expression prompt, and a wait for them to be EXPECTED.
rows_under_prompt() {
  screen | awk '/^INVIO per terminare$/ { rows = ""; seen = 1; next } seen { rows = rows $0 "\n" }
    END { printf "%s", rows }'
}
# Or, with a second argument, the rows that this function prints.
wait_for_rows() {
  local expected=$1 rows=${2:-rows_under_prompt} polls=0
  until [ "$($rows)" = "$expected" ]; do
    ((++polls <= max_polls)) || fail "the rows under the prompt are not:
$expected"
    sleep "$poll_interval"
  done
}

# A line that wraps, with the cursor in it, and the window narrower, then wider: the line stands
# once under the prompt's own rows, at the new width, and a key goes where the cursor was.
check_resize() {
  start
  tmx resize-window -t "$session" -x 30
  at_prompt "$expression_prompt" 1 text:1+2+3+4+5+6+7+8+9+10+11+12+13+14+15+16+17+18+19+20
  keys Left Left Left Left Left Left Left Left Left Left
  local polls=0
  until [ "$(tmx display-message -p -t "$session" '#{cursor_x}')" = 10 ]; do
    ((++polls <= max_polls)) || fail "the cursor never reached the tenth column"
    sleep "$poll_interval"
  done
  tmx resize-window -t "$session" -x 20
  wait_for_rows '1+2+3+4+5+6+7+8+9+10
+11+12+13+14+15+16+1
7+18+19+20'
  keys text:0
  wait_for_rows '1+2+3+4+5+6+7+8+9+10
+11+12+13+14+15+16+1
07+18+19+20'
  tmx resize-window -t "$session" -x 60
  wait_for_rows '1+2+3+4+5+6+7+8+9+10+11+12+13+14+15+16+107+18+19+20'
  keys text:5
  wait_for_rows '1+2+3+4+5+6+7+8+9+10+11+12+13+14+15+16+1057+18+19+20'
  keys Enter
  wait_for_lines "^il risultato e' : 1250$" 1
  at_prompt "$expression_prompt" 2 C-d
  expect_end 0
}

# The rows under the prompt, at each width, for a line of 122 characters, as tmux lays a wrapped
# line out again; then the line with Enter. `prompt` stands before the line.
# After a resize: the rows as the terminal lays them out at once, and again once the program has
# had its time to redraw, which may spoil them. No screen tells that the program is done.
wait_for_resized_rows() {
  wait_for_rows "$@"
  sleep 0.5
  wait_for_rows "$@"
}

# `rows` prints the rows to compare (rows_under_prompt, or screen for the whole screen).
# The rows as the screen shows them, without the blanks at their ends.
trimmed() { sed 's/ *$//' <<<"$1"; }
# A third argument is the line to type, of 101 to 129 characters.
resize_and_enter() {
  local prompt=$1 rows=$2 line=${3:-$(seq -s + 1 44 | cut -c 1-122)}
  keys "text:$line"
  wait_for_rows "$(trimmed "$prompt${line:0:$((80 - ${#prompt}))}
${line:$((80 - ${#prompt}))}")" "$rows"
  tmx resize-window -t "$session" -x 50
  wait_for_resized_rows "$(trimmed "$prompt${line:0:$((50 - ${#prompt}))}
${line:$((50 - ${#prompt})):50}
${line:$((100 - ${#prompt}))}")" "$rows"
  tmx resize-window -t "$session" -x 80
  wait_for_resized_rows "$(trimmed "$prompt${line:0:$((80 - ${#prompt}))}
${line:$((80 - ${#prompt}))}")" "$rows"
  keys Enter
}

# A resize where terminfo's capabilities carry padding (vt100's "$<50>"): the padding is time,
# never text, and the line stands whole at each width.
check_resize_vt100() {
  # shellcheck disable=SC2016 # the pane's shell expands it
  start -- 'TERM=vt100 "$program"'
  tmx resize-window -t "$session" -x 80
  wait_for_lines "$expression_prompt" 1
  wait_for_editor
  resize_and_enter '' rows_under_prompt
  wait_for_lines "^il risultato e' : " 1
  at_prompt "$expression_prompt" 2 C-d
  expect_end 0
  ! whole_output | grep -q '\$<' || fail "terminfo's padding reached the screen"
}

# A line that starts on the screen's top row (Ctrl-L at a value prompt puts it there), narrower
# and wider again. Narrower, tmux keeps the cursor on its row and pushes the line's first row into
# the scrollback, as it does with any text; wider, it brings it back: the screen shows the line
# alone, whole, with no row of an earlier drawing left behind, and a key still goes where the
# cursor is.
check_resize_top_row() {
  start
  tmx resize-window -t "$session" -x 80
  at_prompt "$expression_prompt" 1 text:x Enter
  at_prompt '^x =' 1 C-l
  wait_for_rows 'x =' screen
  # A number, which the value prompt takes: 122 digits.
  local line
  line=$(printf '1234567890%.0s' {1..13} | cut -c 1-122)
  keys "text:$line"
  wait_for_rows "x = ${line:0:76}
${line:76}" screen
  tmx resize-window -t "$session" -x 50
  wait_for_resized_rows "${line:46:50}
${line:96}" screen
  tmx resize-window -t "$session" -x 80
  wait_for_resized_rows "x = ${line:0:76}
${line:76}" screen
  keys Home text:7
  wait_for_rows "x = 7${line:0:75}
${line:75}" screen
  keys Enter
  wait_for_lines "^x=7\.12346e\+122$" 1
  at_prompt "$question" 1 text:n Enter
  at_prompt "$expression_prompt" 2 C-d
  expect_end 0
}

# Ctrl-L clears the screen and draws the question again with the line, the cursor where it was;
# before that, Up brings a line back exactly as it was entered, blanks at its end included.
check_clear_screen() {
  start
  at_prompt "$expression_prompt" 1 'text:1+2   ' Enter
  at_prompt "$expression_prompt" 2 Up text:*2 Enter
  wait_for_lines "^il risultato e' : 5$" 1
  [ "$(typed_lines | sed -n 2p)" = '1+2   *2' ] || fail "Up did not bring back '1+2   '"
  at_prompt "$expression_prompt" 3 text:75 Left C-l
  local polls=0
  until [ "$(screen)" = "Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare
75" ]; do
    ((++polls <= max_polls)) || fail "Ctrl-L did not draw the question and the line alone"
    sleep "$poll_interval"
  done
  keys text:6 Enter
  wait_for_lines "^il risultato e' : 765$" 1
  at_prompt "$expression_prompt" 4 C-d
  expect_end 0
}

# A bracketed paste, CR LF line ends and a Tab in it, as tmux's paste-buffer -p -r delivers a
# block copied from Windows: the same session as its lines typed one by one, the Tab a blank
# rather than a completion. readline turns bracketed paste on at every terminal but "dumb", its
# terminfo entry says so or not (screen's, linux's do not).
# Given, the pasted bytes (printf's %b) and the key that ends the session after the paste.
with_paste() {
  local pasted=${2:-'a\t+b\r\n2\r\n3\r\nn\r\n'} end=${3:-C-d}
  start -- "TERM=$1 \"\$program\""
  wait_for_lines "$expression_prompt" 1
  wait_for_editor
  printf '%b' "$pasted" >"$work/pasted"
  tmx load-buffer -b pasted "$work/pasted"
  tmx paste-buffer -p -r -b pasted -t "$session"
  wait_for_lines "$expression_prompt" 2
  at_prompt "$expression_prompt" 2 "$end"
  expect_end 0
  expect_screen "$banner
a       +b
a = 2
b = 3
con
a=2
b=3

il risultato e' : 5
Desideri modificare le variabili ? (y/n) n
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare"
}
check_paste() { with_paste xterm-256color; }
check_paste_without_terminfo() { with_paste linux; }
# A block of a Windows file as a terminal pastes it, each LF sent as a CR: its CR LF line ends
# arrive as "\r\r", each one line end. A blank line in it, at its start too, answers nothing, so
# that the session goes on after the paste; Enter alone, typed, still ends it.
check_paste_blank_lines() {
  with_paste xterm-256color '\r\ra\t+b\r\r\r\r2\r\r \r\r3\r\r\r\rn\r\r\r\r' Enter
}

# Alt-x, which some line editors give a command line of their own to, does nothing here:
# the line stays and the mode too (Escape and a digit is then Alt and the digit, the digit).
check_alt_x() {
  start
  at_prompt "$expression_prompt" 1 text:1 M-x 'text:+2' Enter
  wait_for_lines "^il risultato e' : 3$" 1
  at_prompt "$expression_prompt" 2 text:4 M-x 'text:bind -v' Enter
  wait_for_lines '^errore sintattico$' 1
  at_prompt "$expression_prompt" 3 text:5 Escape text:6 Enter
  wait_for_lines "^il risultato e' : 56$" 1
  at_prompt "$expression_prompt" 4 C-d
  expect_end 0
  local expected
  expected=$(printf '%s\n' '1+2' '4bind -v' '56')
  [ "$(typed_lines | head -n 3)" = "$expected" ] || fail "the typed lines are not those expected:
$expected"
}

# Ctrl-R searches the expressions at the expression prompt, and does nothing at a value prompt,
# where there is no history.
check_search_at_value() {
  start
  at_prompt "$expression_prompt" 1 text:x*3 Enter
  at_prompt '^x =' 1 C-r text:1 Enter
  at_prompt "$question" 1 text:n Enter
  at_prompt "$expression_prompt" 2 C-r text:x Enter
  at_prompt '^x =' 2 text:2 Enter
  at_prompt "$question" 2 text:n Enter
  at_prompt "$expression_prompt" 3 C-d
  expect_end 0
  [ "$(results)" = "il risultato e' : 3
il risultato e' : 6" ] || fail "the results are not 3 and 6"
}

# vi mode from ~/.inputrc: in insert mode the terminal's keys act as in emacs mode (Right and End
# up to the end of the line, Delete at the end deletes nothing, Up puts the cursor at the end),
# keys that nothing is bound to insert nothing, and Tab completes; Escape alone goes to command
# mode, where vi's keys work.
check_vi_mode() {
  printf '%s\n' '$if calcola' 'set editing-mode vi' '$endif' >"$home/.inputrc"
  local rows=(
    '12+6345|6357|text:12+345 Left Left Left text:6'
    '712+3458|4170|text:12+345 Home text:7 End text:8'
    '12+3457|3469|text:12+345 Left Right text:7'
    '12+6345|6357|text:12+345 C-Left text:6'
    '127+345|472|text:12+345 Home C-Right text:7'
    '2+345|347|text:12+345 Home Delete'
    '12+34|46|text:12+345 Delete BSpace'
    '645|645|text:12+345 Left Left C-u text:6'
    '1+1|2|text:1+ F5 F12 C-PPage S-F5 C-Up F1 text:1'
    'arctan(1)|0.785398|text:arct Tab text:1)'
    'arctan(1)*4|3.14159|Up text:*4'
    '2+3|5|text:2+34 Escape text:x'
    '712+345|1057|text:12+345 Escape Home text:i7'
  )
  start
  type_rows 0 "${rows[@]}"
  at_prompt "$expression_prompt" $((${#rows[@]} + 1)) C-d
  expect_end 0
}

# Ctrl-Z, then "kill %1" from the shell: the stopped program ends at once, where it used to stay
# "Stopped (tty output)", and the terminal's modes are those from before it. Before that, fg
# brings the line back with the cursor where it was. Then a SIGTERM while the program edits a
# line ends it the same way.
check_stop_then_kill() {
  start 'PS1=shell> ' -- 'bash --norc --noprofile -i'
  wait_for_lines '^shell>' 1
  # shellcheck disable=SC2016 # the pane's shell expands it
  keys 'text:stty -a >"$HOME/before"; "$program"' Enter
  at_prompt "$expression_prompt" 1 text:12+345 Left Left
  # Ctrl-Z, as Ctrl-C, throws away what the program has not read yet.
  wait_for_lines '^12\+345$' 1
  keys C-z
  wait_for_lines 'Stopped' 1
  keys text:fg Enter
  wait_for_lines '^12\+345$' 2
  at_prompt '^12\+345$' 2 text:9
  wait_for_lines '^12\+3945$' 1
  keys C-z
  wait_for_lines 'Stopped' 2
  local pid
  pid=$(program_pid)
  keys 'text:kill %1' Enter
  wait_for_end_of "$pid"
  # bash may call the job stopped once more before it has reaped it, and may or may not tell its
  # end after: the shell's answer to a command of its own says that it is ready for the next.
  keys 'text:echo reaped' Enter
  wait_for_lines '^reaped$' 1
  # shellcheck disable=SC2016
  keys 'text:stty -a >"$HOME/after_stop"; "$program"' Enter
  at_prompt "$expression_prompt" 2 text:1+1
  wait_for_lines '^1\+1$' 1
  pid=$(program_pid)
  kill -TERM "$pid"
  wait_for_end_of "$pid"
  keys 'text:echo reaped' Enter
  wait_for_lines '^reaped$' 2
  # shellcheck disable=SC2016
  keys 'text:stty -a >"$HOME/after_term"; exit' Enter
  expect_end 0
  ! whole_output | grep -q 'tty output' || fail "the program stopped on the terminal's output"
  cmp -s "$home/before" "$home/after_stop" || fail "the modes after kill %1 are not those before"
  cmp -s "$home/before" "$home/after_term" || fail "the modes after SIGTERM are not those before"
}

# Standard input a terminal, standard output a file: no line editor, the terminal's own line
# reading, and the file holds what a pipe would give.
check_output_to_file() {
  # shellcheck disable=SC2016 # the pane's shell expands it
  start -- '"$program" >"$HOME/out"'
  # The terminal echoes in its own line discipline; there is no prompt on the screen to wait for.
  keys text:2+3 Enter Enter
  expect_end 0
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

# Down or Ctrl-N at the newest line leaves the line being typed as it is, at the expression prompt
# and at a value prompt, in emacs mode and in vi mode.
with_down_at_newest() {
  start
  at_prompt "$expression_prompt" 1 text:x*2 Down C-n Enter
  at_prompt '^x =' 1 text:12 Down C-n Enter
  at_prompt "$question" 1 text:n Enter
  at_prompt "$expression_prompt" 2 text:1+2 Down Enter
  wait_for_lines "^il risultato e' : " 2
  at_prompt "$expression_prompt" 3 C-d
  expect_end 0
  [ "$(results)" = "il risultato e' : 24
il risultato e' : 3" ] || fail "Down changed the line: the results are not 24 and 3"
}
check_down_at_newest() { with_down_at_newest; }
check_down_at_newest_vi() {
  printf '%s\n' 'set editing-mode vi' >"$home/.inputrc"
  with_down_at_newest
}

# A key during a Ctrl-R search ends the search and acts, on the line that the search found.
check_keys_end_search() {
  local rows=(
    '11+34|45|text:11+34'
    '22+34|56|text:22+34'
    '33+34|67|text:33+34'
    '44+34|78|text:44+34'
    '55+34|89|text:55+34'
    '11+349|360|C-r text:11+ End text:9'
    '922+34|956|C-r text:22+ Home text:9'
    '339+34|373|C-r text:33+ C-Right text:9'
    '4+34|38|C-r text:44+ Delete'
    '59+34|93|C-r text:55+ Right Delete text:9'
  )
  start
  type_rows 0 "${rows[@]}"
  at_prompt "$expression_prompt" $((${#rows[@]} + 1)) C-d
  expect_end 0
}

# One Ctrl-G leaves a search that found nothing and puts back the line from before it; Ctrl-C
# during a search asks the same question again, with no row of the search left below.
check_search_abort() {
  start
  at_prompt "$expression_prompt" 1 text:7*3 Enter
  at_prompt "$expression_prompt" 2 text:5+ C-r text:zz
  wait_for_lines '^\(failed reverse-i-search\)`zz' 1
  keys C-g
  wait_for_rows '5+'
  keys text:1 Enter
  wait_for_lines "^il risultato e' : 6$" 1
  at_prompt "$expression_prompt" 3 C-r text:7
  wait_for_lines '^\(reverse-i-search\)`7' 1
  keys C-c
  at_prompt "$expression_prompt" 4 text:2+2 Enter
  wait_for_lines "^il risultato e' : 4$" 1
  at_prompt "$expression_prompt" 5 C-d
  expect_end 0
  [ "$(typed_lines | sed -n 3,4p)" = "7*3^C
2+2" ] || fail "Ctrl-C in the search did not end the line"
}

# Ctrl-R again steps to the older match, Ctrl-S back to the newer ones, Ctrl-G puts back the line
# from before the search, as in bash and python3 (Ctrl-S with the terminal's flow control off, as
# there).
check_search_repeat() {
  local rows=(
    '1+1|2|text:1+1'
    '1+2|3|text:1+2'
    '1+3|4|text:1+3'
    '1+1|2|C-r text:1+ C-r C-r'
    '75|75|text:7 C-r text:1+ C-r C-r C-g text:5'
    '1+2|3|C-r text:1+ C-r C-r C-r C-s C-s'
  )
  # shellcheck disable=SC2016 # the pane's shell expands it
  start -- 'stty -ixon; "$program"'
  type_rows 0 "${rows[@]}"
  at_prompt "$expression_prompt" $((${#rows[@]} + 1)) C-d
  expect_end 0
}

# Ctrl-C on the empty expression line leaves its "^C" on the screen, as at every other prompt.
check_interrupt_empty_line() {
  start
  at_prompt "$expression_prompt" 1 C-c
  at_prompt "$expression_prompt" 2 C-c
  at_prompt "$expression_prompt" 3 C-d
  expect_end 0
  expect_screen "$banner
^C
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare
^C
Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare"
}

# At a value prompt and at the question no key starts a count, which would move what is typed
# next to the next question unseen: in emacs mode Alt-minus, and Escape then "-", type "-"; in vi
# mode a count typed in command mode does nothing. At the expression prompt counts stay: Alt-minus
# makes Ctrl-K kill backwards, vi's "2h" moves back two places. Given: the editing mode, the keys
# at x and at y, the values listed, the keys at the question, the keys of an expression and the
# line they make.
with_no_count() {
  local mode=$1 at_x=$2 at_y=$3 listing=$4 answer=$5 expression=$6 line=$7
  [ -z "$mode" ] || printf 'set editing-mode %s\n' "$mode" >"$home/.inputrc"
  start
  at_prompt "$expression_prompt" 1 text:x+y Enter
  # shellcheck disable=SC2086 # the keys are words
  at_prompt '^x =' 1 $at_x Enter
  # shellcheck disable=SC2086
  at_prompt '^y =' 1 $at_y Enter
  # shellcheck disable=SC2086
  at_prompt "$question" 1 $answer Enter
  # shellcheck disable=SC2086
  at_prompt "$expression_prompt" 2 $expression Enter
  wait_for_lines "^il risultato e' : " 2
  at_prompt "$expression_prompt" 3 C-d
  expect_end 0
  [ "$(whole_output | grep -E '^[xy]=' | paste -sd ' ')" = "$listing" ] ||
    fail "the values listed are not $listing"
  [ "$(typed_lines | sed -n 2p)" = "$line" ] || fail "the expression typed is not $line"
}
check_no_count_at_values() {
  with_no_count '' 'M-- text:5' 'Escape hex:2d text:3' 'x=-5 y=-3' M-- 'text:12345 M-- C-k text:7' 7
}
check_no_count_at_values_vi() {
  with_no_count vi 'text:5 Escape text:2' text:3 'x=5 y=3' 'text:n Escape text:2' \
    'text:12345 Escape text:2hx' 1245
}

# Insert switches overwriting on and off and PageUp searches the expressions that start as the
# line does, where terminfo names the keys; at vt100, dumb and a TERM that terminfo does not know
# they do nothing. Given: the TERM, then the line and result of "123", Home, Insert, "9", and of
# "7", PageUp, after "7*3".
with_insert_and_page_up() {
  start -- "TERM=$1 \"\$program\" 2>/dev/null"
  type_rows 0 '7*3|21|text:7*3' "$2|text:123 Home IC text:9" "$3|text:7 PPage"
  at_prompt "$expression_prompt" 4 C-d
  expect_end 0
}
check_insert_and_page_up() { with_insert_and_page_up screen '923|923' '7*3|21'; }
check_insert_and_page_up_vt100() { with_insert_and_page_up vt100 '9123|9123' '7|7'; }
check_insert_and_page_up_dumb() { with_insert_and_page_up dumb '9123|9123' '7|7'; }
check_insert_and_page_up_unknown() { with_insert_and_page_up nosuchterminal '9123|9123' '7|7'; }

# Debian's /etc/inputrc binds Insert to quoted-insert, as bash has it there: the key after it,
# Left or Enter, goes into the line as its control characters.
check_insert_quoted() {
  printf '%s\n' '"\e[2~": quoted-insert' >"$home/.inputrc"
  start
  at_prompt "$expression_prompt" 1 text:12 IC Left text:3 Enter
  at_prompt "$expression_prompt" 2 text:45 IC Enter text:6 Enter
  at_prompt "$expression_prompt" 3 C-d
  expect_end 0
  [ "$(typed_lines | head -n 2)" = '12^[[D3
45^M6' ] || fail "Insert did not quote Left and Enter"
}

# vi mode: a search that finds nothing keeps the line; a paste in command mode is text, after the
# cursor, where vi commands would have deleted the line ("dd") and ended the program (Enter on an
# empty line).
check_vi_search_and_paste() {
  printf '%s\n' 'set editing-mode vi' >"$home/.inputrc"
  start -- 'TERM=xterm-256color "$program"'
  at_prompt "$expression_prompt" 1 text:7+8 Escape text:/zz Enter text:A1 Enter
  wait_for_lines "^il risultato e' : 88$" 1
  at_prompt "$expression_prompt" 2 text:1+ Escape
  wait_for_rows '1+'
  printf 'dd' >"$work/pasted"
  tmx load-buffer -b pasted "$work/pasted"
  tmx paste-buffer -p -r -b pasted -t "$session"
  keys Enter
  at_prompt '^dd =' 1 text:5 Enter
  wait_for_lines "^il risultato e' : 6$" 1
  at_prompt "$question" 1 text:n Enter
  at_prompt "$expression_prompt" 3 C-d
  expect_end 0
}

# A CSI or SS3 sequence that nothing is bound to is dropped whole, to its final byte: xterm's
# modifyOtherKeys Ctrl-Enter, the CSI u form, a key number no terminal sends, SS3 with a
# parameter; the key after each is the key.
check_unknown_sequences() {
  local rows=(
    '1+1|2|text:1+ hex:1b5b32373b353b31337e text:1'
    '1+1|2|text:1+ hex:1b5b39393b3575 text:1'
    '1+1|2|text:1+ hex:1b5b33357e text:1'
    '1+1|2|text:1+ hex:1b4f3551 hex:1b5b3939393b397a text:1'
    '2+1|3|text:1+ hex:1b5b33357e Home Delete text:2 End text:1'
  )
  start
  type_rows 0 "${rows[@]}"
  at_prompt "$expression_prompt" $((${#rows[@]} + 1)) C-d
  expect_end 0
}

# Ctrl-L with the cursor on the second row of a wrapped line: the question, then the whole line,
# at the expression prompt and at a value prompt.
check_clear_wrapped_line() {
  start
  tmx resize-window -t "$session" -x 60
  local line
  line=$(seq -s + 1 30)
  at_prompt "$expression_prompt" 1 "text:x+$line" Left C-l
  wait_for_rows "Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare
x+${line:0:58}
${line:58}" screen
  keys Enter
  local digits
  digits=$(printf '1234567890%.0s' {1..7})
  at_prompt '^x =' 1 "text:$digits" Left C-l
  wait_for_rows "x = ${digits:0:56}
${digits:56}" screen
  keys C-u text:1 Enter
  at_prompt "$question" 1 text:n Enter
  at_prompt "$expression_prompt" 2 C-d
  expect_end 0
}

# A resize leaves no stale rows of a line with blanks in it, at the expression prompt and at the
# (y/n) question, whose answer may have blanks too.
check_resize_blanks() {
  start
  tmx resize-window -t "$session" -x 80
  wait_for_lines "$expression_prompt" 1
  wait_for_editor
  local line
  resize_and_enter '' rows_under_prompt "x + $(seq -s ' + ' 1 27)"
  at_prompt '^x =' 1 text:2 Enter
  at_prompt "$question" 1
  resize_and_enter 'Desideri modificare le variabili ? (y/n) ' rows_from_question \
    "$(printf 'n %.0s' {1..52})n"
  at_prompt "$expression_prompt" 2 C-d
  expect_end 0
}
# The screen's rows from the last (y/n) question down.
rows_from_question() {
  screen | awk '/^Desideri/ { rows = "" } { rows = rows $0 "\n" } END { printf "%s", rows }'
}

# Zero-width characters (a combining accent, U+200B, a variation selector) keep their place: the
# cursor moves over the line as shown, and Ctrl-L shows them again.
check_zero_width() {
  start
  at_prompt "$expression_prompt" 1 'text:café' 'text:​' 'text:✔️' text:+1 Home text:x C-l
  wait_for_rows 'Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare
xcafé​✔️+1' screen
  keys End BSpace text:2 Enter
  wait_for_lines '^errore sintattico$' 1
  at_prompt "$expression_prompt" 2 C-d
  expect_end 0
  typed_lines | grep -qx 'xcafé​✔️+2' || fail "the line is not the one typed"
}

# The list of Tab under a wrapped line leaves the line whole, under the list.
check_completion_wrapped() {
  start
  tmx resize-window -t "$session" -x 40
  local line
  line=$(seq -s + 1 20)+s
  at_prompt "$expression_prompt" 1 "text:$line" Tab Tab
  wait_for_lines '^sen\( +sqrt\($' 1
  wait_for_rows "${line:0:40}
${line:40}
sen(   sqrt(
${line:0:40}
${line:40}"
  keys 'text:qrt(4)' Enter
  wait_for_lines "^il risultato e' : 212$" 1
  at_prompt "$expression_prompt" 2 C-d
  expect_end 0
}

# At TERM=dumb a long line scrolls sideways on its one row, as bash's does; Ctrl-L puts the
# question and the line on rows of their own.
check_dumb_terminal() {
  start -- 'TERM=dumb "$program"'
  local line
  line=$(seq -s + 1 50)
  at_prompt "$expression_prompt" 1 "text:$line"
  wait_for_rows '<...0|1' dumb_rows
  keys Home text:7
  wait_for_rows '7...>|1' dumb_rows
  keys C-l
  wait_for_rows 'Inserisci una espressione, es. C0*exp(n*t)
INVIO per terminare
7...>' dumb_screen_tail
  keys Enter
  wait_for_lines "^il risultato e' : 1345$" 1
  at_prompt "$expression_prompt" 2 C-d
  expect_end 0
}
# Each row under the prompt as its first and last characters, and whether it fits.
dumb_rows() {
  rows_under_prompt | awk 'length($0) > 0 { printf "%s...%s|%d\n", substr($0, 1, 1), substr($0, length($0)), length($0) < 100 }'
}
# The screen's last three rows, the line's as dumb_rows shows it.
dumb_screen_tail() {
  screen | awk 'length($0) > 0' | tail -n 3 | awk 'NR < 3 { print; next } { printf "%s...%s", substr($0, 1, 1), substr($0, length($0)) }'
}

# A terminal type that terminfo does not know: an Italian message on standard error, and the
# dumb terminal's behaviour.
check_unknown_terminal() {
  start -- 'TERM=nosuchterminal "$program" 2>"$HOME/errors"'
  at_prompt "$expression_prompt" 1 text:2+3 Enter
  wait_for_lines "^il risultato e' : 5$" 1
  at_prompt "$expression_prompt" 2 C-d
  expect_end 0
  local expected="calcola: tipo di terminale sconosciuto (TERM=nosuchterminal): la riga si \
modifica come su un terminale 'dumb'"
  [ "$(cat "$home/errors")" = "$expected" ] || fail "standard error is not:
$expected"
}

# The cases are the functions named check_CASE, and only they: tests/terminal/CMakeLists.txt
# makes one test of each.
declare -F "check_$case_name" >/dev/null || {
  echo "unknown case $case_name"
  exit 2
}
"check_$case_name"
echo PASS

#!/usr/bin/env bash
# Types at calcola inside tmux and reads the screen: a typo fixed with Left and Backspace, the
# values, Enter alone and then n at the question, then Up and Enter to evaluate the same
# expression again, and Ctrl-D at the prompt to end with status 0.
# Usage: edit_and_recall.sh PROGRAM
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck disable=SC2034 # session.sh runs it
program=$1
source "$(dirname "$0")/session.sh"
start LANG=C.UTF-8

# The typo: nn instead of n; three times Left puts the cursor right after it.
at_prompt "$expression_prompt" 1 'text:C0*exp(nn*t)' Left Left Left BSpace Enter
at_prompt '^c0 =' 1 text:2 Enter
at_prompt '^n =' 1 text:1 Enter
at_prompt '^t =' 1 text:0.5 Enter
wait_for_lines "^il risultato e' : 3\.29744$" 1
# A blank line at the question shows it again.
at_prompt "$question" 1 Enter
at_prompt "$question" 2 text:n Enter

# Up calls back the corrected expression; it must stand on the line before Enter sends it.
at_prompt "$expression_prompt" 2 Up
wait_for_lines '^C0\*exp\(n\*t\)$' 2
keys Enter
at_prompt '^c0 =' 2 text:1 Enter
at_prompt '^n =' 2 text:2 Enter
at_prompt '^t =' 2 text:1 Enter
wait_for_lines "^il risultato e' : 7\.38906$" 1
at_prompt "$question" 3 text:n Enter
wait_for_lines "$expression_prompt" 3
wait_for_editor

# The screen is the piped transcript with the typed lines in it: no key left over from the
# editing.
expect_screen "TEST per il calcolo di espressioni mediante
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
Desideri modificare le variabili ? (y/n) n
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

# Ctrl-D on the empty expression line ends the program, as the end of input does.
keys C-d
expect_end 0
echo PASS

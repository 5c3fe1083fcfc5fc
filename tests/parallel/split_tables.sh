#!/usr/bin/env bash
# Usage: split_tables.sh PROGRAM CASE FOLDER
# Writes a table of 100,000 rows with quoted cells (separators and doubled quotes inside them, a
# quoted number) into FOLDER, runs PROGRAM over it in pieces as CASE says, and compares the
# pieces' output, put back together, with one plain run's, byte for byte, with and without -a.
#   parallel_pipepart   GNU parallel --pipepart, the header given to every piece
#   split_with_header   split --filter on the rows alone, each piece told the header by --header
# Exit status 77: the case cannot run here (GNU parallel missing).
set -euo pipefail
program=$1
case=$2
folder=$3
rows=100000
# With parentheses, as README's example: parallel hands its command to a shell again, where an
# unquoted `(` is a syntax error.
expression='id+x*exp(y/10)'
header='id,nome,x,y,nota'

mkdir -p "$folder"
cd "$folder"
rm -f table.csv rows.csv plain.* pieces.* piece.*
# Every row: a quoted name holding the separator, a quoted number, a note with doubled quotes
# in one row of seven.
awk -v rows="$rows" -v header="$header" 'BEGIN {
  print header
  for (i = 1; i <= rows; ++i) {
    note = (i % 7 == 0) ? "\"detto \"\"il " i "\"\", a parte\"" : "nessuna"
    printf "%d,\"Rossi, Mario %d\",%.3f,\"%d\",%s\n", i, i, (i % 997) / 8, i % 13 - 6, note
  }
}' >table.csv
tail -n +2 table.csv >rows.csv

plain() { "$program" -t "$@" table.csv; }
pieces_of() {
  local command
  case $case in
    parallel_pipepart)
      # Pieces of 256 KiB: about ten of them, run two at a time, their outputs kept in order. The
      # command is written as README writes it: words, which -q quotes for that second shell.
      parallel --will-cite --pipepart -a table.csv --header : --block 256k -j 2 -k -q "$program" -t "$@" ;;
    split_with_header)
      # The rows alone, 10,000 a piece, as a streaming engine hands them to its workers: each
      # piece's output in a file of its own, numbered in order.
      command=$(printf '%q ' "$program" -t --header "$header" "$@")
      split -l 10000 -d -a 3 --filter="$command > \$FILE.out" rows.csv piece.
      cat piece.*.out
      rm -f piece.*.out ;;
    *) echo "split_tables.sh: no case '$case'" >&2; exit 2 ;;
  esac
}
# With -a every piece may write its own header line: the lines compared are the rows'.
rows_of() { grep -vxF "$header,risultato" "$1" || true; }

if [ "$case" = parallel_pipepart ] && ! command -v parallel >/dev/null; then
  echo "GNU parallel is not installed (tools/install-deps quick installs it)"
  exit 77
fi

failed=0
for options in "" "-a risultato"; do
  # shellcheck disable=SC2086 # the options are words on purpose
  set -- $options "$expression"
  plain "$@" >plain.out 2>plain.err || { echo "plain run: status $? ($*)"; head -n 5 plain.err; failed=1; continue; }
  # A result for every row, and with -a the header line too.
  lines=$rows
  [ -z "$options" ] || lines=$((rows + 1))
  if [ -s plain.err ] || [ "$(grep -c . plain.out)" -ne "$lines" ]; then
    echo "plain run: not one result for every row ($*)"; head -n 5 plain.err; failed=1; continue
  fi
  pieces_of "$@" >pieces.out 2>pieces.err || { echo "$case: status $? ($*)"; head -n 5 pieces.err; failed=1; continue; }
  if ! cmp <(rows_of plain.out) <(rows_of pieces.out); then
    echo "$case: the output differs from a plain run's ($*)"; failed=1
  fi
done
exit $failed

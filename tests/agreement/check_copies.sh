#!/usr/bin/env bash
# Usage: check_copies.sh WHAT ROOT
# Checks that every copy of a list agrees with the one place the list is kept, in the checkout
# at ROOT, and names each copy that misses an entry or has one the list no longer has:
#   functions  the functions of the operator table (src/model/operation.h) against the grammar
#              comment of src/translate/infix_reader.cpp, fuzz/calcola.dict, README's
#              "Functions:" line and the manual page's "Functions" (doc/calcola.1)
#   messages   the message texts (src/wording/messages.cpp's table, src/wording/script_messages.h,
#              src/table/table_messages.h) against the manual page's DIAGNOSTICS, and README's
#              error tables against them
#   stages     the stages of tools/check (tools/common.sh) against CONTRIBUTING's table of them
#   layout     the files of src/ against CONTRIBUTING's layout
#   planted    the checks of functions and messages, on a copy of ROOT made in the folder $WORK
#              with a function row and a message that no copy has: both must fail, naming every
#              copy
# Prints one line per disagreement and fails, or one line of what agrees.
# The patterns match Markdown's backquotes, which are text to them.
# shellcheck disable=SC2016
set -euo pipefail
what=$1
root=$2
cd "$root"
faults=0
fault() {
  echo "$1"
  faults=$((faults + 1))
}
# The lines of one list that the other lacks, each list one entry a line.
missing_from() { grep -vxF -f <(printf '%s\n' "$2") <<<"$1" || true; }

# Each list named by where it is kept and compared both ways with the table's list.
compare_lists() {
  local table=$1 table_name=$2 copy=$3 copy_name=$4 entry
  while IFS= read -r entry; do
    [ -z "$entry" ] || fault "$copy_name lacks $entry, which $table_name has"
  done < <(missing_from "$table" "$copy")
  while IFS= read -r entry; do
    [ -z "$entry" ] || fault "$copy_name has $entry, which $table_name does not"
  done < <(missing_from "$copy" "$table")
}

check_functions() {
  local table grammar dictionary readme manual
  # A row of the table whose name ends in an opening parenthesis after a letter: a function.
  table=$(sed -nE 's/^ *\{"([a-z][a-z0-9]*\()", .*/\1/p' src/model/operation.h)
  [ -n "$table" ] || { fault "src/model/operation.h: no function row found in operations"; return; }
  grammar=$(sed -nE 's|^//   opener *= *"\(" *\| *(.*) ;$|\1|p' src/translate/infix_reader.cpp |
    grep -oE '"[a-z][a-z0-9]*\("' | tr -d '"')
  compare_lists "$table" src/model/operation.h "$grammar" \
    "src/translate/infix_reader.cpp's grammar comment (opener)"
  dictionary=$(sed -nE 's/^"([a-z][a-z0-9]*\()"$/\1/p' fuzz/calcola.dict)
  compare_lists "$table" src/model/operation.h "$dictionary" fuzz/calcola.dict
  # README: the list item that starts "- Functions:", up to the next item.
  readme=$(awk '/^- Functions:/ {f = 1} f && /^- / && !/^- Functions:/ {f = 0} f' README.md |
    grep -oE '`[a-z][a-z0-9]*\(`' | tr -d '`' || true)
  compare_lists "$table" src/model/operation.h "$readme" "README.md's \"Functions:\" line"
  # The manual page: the .B and .BR lines after "Functions", up to its first sentence.
  manual=$(awk '/^Functions$/ {f = 1; next} f && !/^\.BR? / && !/^and$/ {f = 0} f' doc/calcola.1 |
    sed -nE 's/^\.BR? ([a-z][a-z0-9]*\().*/\1/p')
  compare_lists "$table" src/model/operation.h "$manual" "doc/calcola.1's \"Functions\""
  [ "$faults" -ne 0 ] || echo "functions: $(wc -w <<<"$table") in the table, every copy agrees"
}

# The string literals of a header's `std::string_view NAME =` constants, one a line; a literal
# that stands on the line after the `=` too.
message_literals() {
  awk '/^inline constexpr std::string_view [a-z0-9_]+ =/ { pending = 1 }
       pending && /"/ { line = $0; sub(/^[^"]*"/, "", line); sub(/"[^"]*$/, "", line); print line
                        pending = 0 }
       pending && /;/ { pending = 0 }' "$@"
}
# Constants that are parts a message is made of rather than messages: the program's name, the
# separators of lists and the names of encodings, which DIAGNOSTICS need not spell out.
not_messages='^(calcola|, |UTF-16 LE|UTF-16 BE|riga | invece di | \(colonne | \(colonna )$'

check_messages() {
  local messages diagnostics text where readme
  if ! command -v groff >/dev/null; then
    echo "messages: groff is not installed (tools/install-deps quick installs it): skipped"
    exit 77
  fi
  messages=$( (sed -nE 's/^ *\{[a-z_:]+, "([^"]*)"\},$/\1/p' src/wording/messages.cpp
    message_literals src/wording/script_messages.h src/table/table_messages.h
    sed -nE 's/^inline constexpr std::string_view not_a_number = "(.*)";$/\1/p' \
      src/wording/messages.h) |
    grep -vE "$not_messages")
  # DIAGNOSTICS as a reader sees it: one long line a paragraph, no hyphenation, plain ASCII.
  diagnostics=$(groff -man -Tascii -P-cbou -rLL=10000n -rHY=0 doc/calcola.1 2>/dev/null |
    awk '/^DIAGNOSTICS$/ {f = 1; next} /^[A-Z][A-Z ]+$/ {f = 0} f')
  while IFS= read -r text; do
    where=$(grep -lF "\"$text\"" src/wording/*.cpp src/wording/*.h \
      src/table/table_messages.h | head -n 1)
    grep -qF -- "$text" <<<"$diagnostics" ||
      fault "doc/calcola.1's DIAGNOSTICS lacks \"$text\", a message of $where"
  done <<<"$messages"
  # README's tables of messages: each message in the first cells of the rows under a
  # "| message |" heading, without a row's "riga N: " and up to its first argument.
  readme=$(awk '/^ *\| message \|/ {f = 1; next} f && !/^ *\|/ {f = 0} f' README.md |
    awk -F'|' '!/^ *\|--/ {print $2}' | grep -oE '`[^`]+`' | tr -d '`' |
    sed -E 's/^riga [0-9]+: //' || true)
  while IFS= read -r text; do
    grep -qF -- "${text%%: *}" <<<"$messages" ||
      fault "README.md's error table has \"$text\", which no message of the program says"
  done <<<"$readme"
  [ "$faults" -ne 0 ] ||
    echo "messages: $(wc -l <<<"$messages") messages, every one in DIAGNOSTICS; README's agree"
}

check_stages() {
  local listed documented
  listed=$(bash -c 'source tools/common.sh && printf "%s\n" "${every_stage[@]}"')
  # CONTRIBUTING's table of the stages: its rows' first cells, in order.
  documented=$(awk '/^\| stage \|/ {f = 1; next} f && !/^\|/ {f = 0} f' CONTRIBUTING.md |
    sed -nE 's/^\| `([a-z0-9]+)` \|.*/\1/p')
  compare_lists "$listed" tools/common.sh "$documented" "CONTRIBUTING.md's table of stages"
  [ "$listed" = "$documented" ] || [ "$faults" -ne 0 ] ||
    fault "CONTRIBUTING.md's table of stages is not in tools/common.sh's order"
  [ "$faults" -ne 0 ] || echo "stages: $(wc -l <<<"$listed"), CONTRIBUTING's table agrees"
}

# CONTRIBUTING's layout: a table whose rows begin with the files they are about, each as
# `folder/name.ext`, or `folder/name.*` for the files of that name, several in one cell.
check_layout() {
  local named file pattern found
  named=$(awk '/^## Layout/ {f = 1; next} f && /^## / {f = 0} f' CONTRIBUTING.md |
    awk -F'|' '/^\|/ {print $2}' | grep -oE '`[A-Za-z0-9_./*]+`' | tr -d '`' || true)
  while IFS= read -r file; do
    found=
    while IFS= read -r pattern; do
      # shellcheck disable=SC2053 # the pattern is a glob on purpose
      [[ $file == $pattern ]] && { found=1; break; }
    done <<<"$named"
    [ -n "$found" ] || fault "CONTRIBUTING.md's layout lacks src/$file: add it to a row of \"## Layout\" (\`$file\`, or \`${file%.*}.*\` for its header and source), with what it is for"
  done < <(cd src && find . -type f | sed 's|^\./||' | sort)
  while IFS= read -r pattern; do
    # shellcheck disable=SC2086 # the glob is meant to expand
    compgen -G "src/$pattern" >/dev/null ||
      fault "CONTRIBUTING.md's layout names $pattern, which src/ does not have"
  done <<<"$named"
  [ "$faults" -ne 0 ] || echo "layout: every file of src/ in CONTRIBUTING's layout"
}

# A function and a message planted in a copy of the tree, and each check must name every copy
# that lacks them.
check_planted() {
  local work=${WORK:?} output
  rm -rf "$work"
  mkdir -p "$work"
  cp -R src doc fuzz README.md "$work"/
  sed -i 's|^    {"sqrt(", 1, square_root, 1},$|&\n    {"log10(", 1, square_root, 1},|' \
    "$work/src/model/operation.h"
  sed -i 's|^inline constexpr std::string_view no_header = .*|&\ninline constexpr std::string_view planted = "messaggio piantato";|' \
    "$work/src/table/table_messages.h"
  output=$(bash "$0" functions "$work" || true)
  local copy
  for copy in src/translate/infix_reader.cpp fuzz/calcola.dict README.md doc/calcola.1; do
    grep -q "^$copy.* lacks log10(, which src/model/operation.h has$" <<<"$output" ||
      fault "the functions' check did not name $copy for a planted function: $output"
  done
  output=$(bash "$0" messages "$work" || true)
  [[ $output != *": skipped" ]] || { echo "$output"; exit 77; }
  grep -q "DIAGNOSTICS lacks \"messaggio piantato\", a message of src/table/table_messages.h" \
    <<<"$output" || fault "the messages' check did not name a planted message: $output"
  [ "$faults" -ne 0 ] || echo "planted: a function and a message, each copy named"
}

case $what in
  functions) check_functions ;;
  messages) check_messages ;;
  stages) check_stages ;;
  layout) check_layout ;;
  planted) check_planted ;;
  *) echo "usage: check_copies.sh functions|messages|stages|layout|planted ROOT" >&2; exit 2 ;;
esac
[ "$faults" -eq 0 ]

#!/usr/bin/env bash
# Usage: options_documented.sh PROGRAM ARGUMENTS_CPP MANUAL README
# Every option of the option table in ARGUMENTS_CPP (its rows: {"-t", "--table", ...}) stands in
# PROGRAM's --help, in the manual page's OPTIONS and in README, in each of its written forms;
# fails naming each option and each copy that misses it.
set -euo pipefail
program=$1
source=$2
manual=$3
readme=$4

help=$("$program" --help)
# The manual page writes '-' as '\-'.
manual_text=$(sed 's/\\-/-/g' "$manual")
readme_text=$(cat "$readme")
missing=0
rows=$(grep -oE '^ *\{"(-[A-Za-z])?", "--[a-z-]+"' "$source" | sed -E 's/^ *\{"([^"]*)", "([^"]*)"/\1 \2/')
if [ -z "$rows" ]; then
  echo "no option rows found in $source" >&2
  exit 1
fi
while read -r first second; do
  forms=("$first")
  [ -n "${second:-}" ] && forms+=("$second")
  for form in "${forms[@]}"; do
    # A form stands alone: not as the start of a longer option.
    pattern="(^|[^-A-Za-z])${form}([^-A-Za-z]|$)"
    grep -qE -- "$pattern" <<<"$help" || { echo "$form: missing from --help" >&2; missing=1; }
    grep -qE -- "$pattern" <<<"$manual_text" || { echo "$form: missing from $(basename "$manual")" >&2; missing=1; }
    grep -qE -- "$pattern" <<<"$readme_text" || { echo "$form: missing from $(basename "$readme")" >&2; missing=1; }
  done
done <<<"$rows"
exit $missing

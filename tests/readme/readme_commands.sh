#!/usr/bin/env bash
# Usage: readme_commands.sh PROGRAM README FOLDER
# Runs every command README shows after a `$ ` prompt in an indented block (four spaces, or six
# in a list item), as it stands there,
# with PROGRAM first on PATH as `calcola`, and compares what it prints (standard output and
# error, as a terminal shows them) with the lines README prints after it: up to the next `$ `
# or the block's end (a blank line inside the block is a blank line of output). The commands run
# one after the other in FOLDER/work, a copy of the repository's examples/, where README sends
# its reader: the files README shows with `$ cat FILE` are those files (the cat's output is
# compared as any other's), and dati.csv is the table README hands GNU parallel. Each command
# must end with status 0, as README shows none; a command that writes GNU parallel's results
# into a file must have written a result for every row.
# A command that needs what a test does not have is skipped, with the reason.
set -euo pipefail
program=$1
readme=$2
folder=$3

rm -rf "$folder"
mkdir -p "$folder/bin" "$folder/home" "$folder/work"
ln -s "$(cd "$(dirname "$program")" && pwd)/$(basename "$program")" "$folder/bin/calcola"
work=$folder/work

# README as records: the line number of each `$ ` command, the command (a line that ends in `\`
# goes on on the next), and its printed lines.
numbers=()
commands=()
outputs=()
mapfile -t lines <"$readme"
count=${#lines[@]}
i=0
# A block is indented by four spaces, or six inside a list item; its lines are read without it.
prompt='^( {4}| {6})\$ '
while [ $i -lt "$count" ]; do
  if ! [[ ${lines[i]} =~ $prompt ]]; then
    i=$((i + 1))
    continue
  fi
  indent=${BASH_REMATCH[1]}
  numbers+=($((i + 1)))
  command=${lines[i]#"$indent\$ "}
  while [[ $command == *\\ ]] && [ $((i + 1)) -lt "$count" ]; do
    i=$((i + 1))
    command+=$'\n'${lines[i]#"$indent"}
  done
  i=$((i + 1))
  output=
  blanks=
  while [ $i -lt "$count" ] && ! [[ ${lines[i]} =~ $prompt ]]; do
    if [ -z "${lines[i]}" ]; then
      blanks+=$'\n'
    elif [[ ${lines[i]} == "$indent"* ]]; then
      output+=$blanks${lines[i]#"$indent"}$'\n'
      blanks=
    else
      break
    fi
    i=$((i + 1))
  done
  commands+=("$command")
  outputs+=("$output")
done
[ ${#commands[@]} -gt 0 ] || { echo "no \`\$ \` command in $readme"; exit 1; }

# Why a command is not run here, or nothing when it is.
reason_to_skip() {
  local command=$1 login
  case $command in
    tools/*) echo "builds calcola, which the test has built already"; return ;;
    apt-get* | sudo* | dpkg* | cmake* | git*) echo "installs, builds or fetches"; return ;;
  esac
  # A remote host is never reached from a test; `:` is this machine.
  for login in $(grep -oE -- '(--sshlogin|-S) [^ ]+' <<<"$command" | cut -d' ' -f2 | tr ',' ' '); do
    [ "${login#*/}" = : ] || { echo "reaches the remote host ${login#*/} (--sshlogin)"; return; }
  done
  if [[ $command == parallel* ]] && ! command -v parallel >/dev/null; then
    echo "GNU parallel is not installed (tools/install-deps quick installs it)"
  fi
  if [[ $command == calcola*.gz* ]] && [ "$reads_gzip" = no ]; then
    echo "calcola was built without zlib (CALCOLA_ZLIB off), so it refuses gzip'd tables"
  fi
}

# Whether the program reads a gzip'd table: a build without zlib refuses them, as it says.
reads_gzip=yes
printf 'x\n1\n' | gzip -c | "$folder/bin/calcola" -t x >/dev/null 2>&1 || reads_gzip=no

# The files README's examples read, as a clone has them.
cp -R "$(dirname "$readme")/examples/." "$work/"
# GNU parallel counts the cores with lscpu, which needs /sys (a chroot may have none) and says
# so on standard error; with the jobs given, it counts nothing. PARALLEL holds its default options.
export PARALLEL=-j2

failed=0
ran=0
skipped=()
for n in "${!commands[@]}"; do
  command=${commands[n]}
  where="README.md:${numbers[n]}"
  reason=$(reason_to_skip "$command")
  if [ -n "$reason" ]; then
    skipped+=("$where: ${command//$'\n'/ }: $reason")
    continue
  fi
  ran=$((ran + 1))
  status=0
  (cd "$work" && HOME=$folder/home PATH=$folder/bin:$PATH bash -c "$command") </dev/null \
    >"$folder/actual" 2>&1 || status=$?
  printf '%s' "${outputs[n]}" >"$folder/expected"
  if [ "$status" -ne 0 ]; then
    echo "$where: status $status: $command"
    failed=1
  fi
  if ! cmp -s "$folder/expected" "$folder/actual"; then
    diff -u --label README --label printed "$folder/expected" "$folder/actual" | head -n 20
    echo "$where: the output differs from README's: $command"
    failed=1
  fi
  # GNU parallel's results, written into a file: one for every row of the table it was given.
  if [[ $command == parallel\ * && ${command%%calcola*} =~ \ -a\ ([^ ]+) ]]; then
    table=${BASH_REMATCH[1]}
    if [[ $command =~ \>\ *([^ ]+)$ ]]; then
      results=$(grep -c . "$work/${BASH_REMATCH[1]}" || true)
      if [ "$results" -ne $(($(wc -l <"$work/$table") - 1)) ]; then
        echo "$where: ${BASH_REMATCH[1]} holds $results results for the rows of $table: $command"
        failed=1
      fi
    fi
  fi
done

echo "ran $ran of README's ${#commands[@]} commands"
for line in ${skipped[@]+"${skipped[@]}"}; do
  echo "skipped $line"
done
exit $failed

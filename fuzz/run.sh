#!/usr/bin/env bash
# Runs every fuzz harness of a build (or the ones named) for a while, each
# from its committed seeds in fuzz/corpus/<name> and its dictionary.  New
# inputs go to a scratch corpus; an input that makes a harness fail is
# kept as <build>/fuzz-findings/<name>-crash-... (or -timeout-, -oom-).
#
#   fuzz/run.sh <build dir> <seconds per harness> [harness ...]
#
# Ends with 1 when any harness failed.  One line per harness tells how
# many inputs it ran.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:?build directory, e.g. build-fuzz}"
seconds="${2:?seconds per harness}"
shift 2
harnesses=("$@")
if ((${#harnesses[@]} == 0)); then
  for source in "$here"/*_fuzzer.cc; do
    harnesses+=("$(basename "$source" .cc)")
  done
fi

findings="$build/fuzz-findings"
mkdir -p "$findings"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

failed=0
for name in "${harnesses[@]}"; do
  binary="$build/fuzz/$name"
  if [[ ! -x "$binary" ]]; then
    echo "$name: not built ($binary)"
    failed=1
    continue
  fi
  mkdir -p "$scratch/$name"
  options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
           -artifact_prefix="$findings/$name-")
  if [[ -f "$here/$name.dict" ]]; then
    options+=(-dict="$here/$name.dict")
  fi
  "$binary" "${options[@]}" "$scratch/$name" "$here/corpus/$name" \
    >"$scratch/$name.log" 2>&1
  status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$name.log")"
  if ((status == 0)); then
    echo "$name: ${runs:-?} runs in ${seconds} s, nothing found"
  else
    echo "$name: FAILED (exit $status) after ${runs:-?} runs; its output:"
    tail -n 60 "$scratch/$name.log"
    failed=1
  fi
done
exit "$failed"

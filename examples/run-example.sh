#!/usr/bin/env bash
# Runs tesslin on a copy of the example home directory and shows what it
# produced.  The example itself is never changed.
#
#   examples/run-example.sh [tesslin options]     (default: -N -I)
#
# TESSLIN_EXE names the executable (default: build/tesslin).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="${TESSLIN_EXE:-$root/build/tesslin}"
if [[ ! -x "$exe" ]]; then
  echo "No executable at $exe - build it first:" >&2
  echo "  cmake --preset default && cmake --build --preset default" >&2
  exit 1
fi
exe="$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")"
if [[ $# -eq 0 ]]; then
  set -- -N -I
fi

home="$(mktemp -d "${TMPDIR:-/tmp}/tessline-example.XXXXXX")"
cp -R "$root/examples/home/." "$home/"

echo "== Running: TESSLIN=$home/ tesslin $*  (in $home)"
status=0
(cd "$home" && TESSLIN="$home/" "$exe" "$@") || status=$?
echo "== Exit code: $status"

# Shows a text file with its CR LF line ends as plain lines.
show() {
  [[ -f "$1" ]] || return 0
  echo
  echo "== ${1#"$home"/}"
  tr -d '\r' <"$1"
}

show "$home/TESSLIN.LOG"
echo
echo "== Files of the home directory after the run"
(cd "$home" && find . -type f ! -name '.keep' | sort)
for file in "$home"/lists/PTS24.* "$home"/lists/PTS24_4D.* \
            "$home"/segments/accepted/* "$home"/segments/rejected/*; do
  show "$file"
done
# A stored message: a fixed binary header, then the text, lines ended by
# CR; control lines begin with ^A, shown here as "@".
for message in "$home"/netmail/*.msg; do
  [[ -f "$message" ]] || continue
  # netmail/1.msg is the stand-in that tossers keep their mark in.
  [[ "$(wc -c <"$message")" -gt 191 ]] || continue
  echo
  echo "== ${message#"$home"/} (text after the 190-byte header)"
  tail -c +191 "$message" | tr '\r\001' '\n@' | tr -d '\000'
  echo
done
echo
echo "== The example home of this run stays in $home"
exit "$status"

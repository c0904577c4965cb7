#!/usr/bin/env bash
# Fails when a source file includes a header it uses nothing of: the link
# check of the folders reads the includes, so an include that uses nothing
# would tie two folders together for no reason.  Runs include-what-you-use
# (Debian package iwyu) over every source file of a configured build and
# looks only at what it says to remove; what it would add is left to the
# compiler.
#
#   cmake/check_includes.sh [BUILD_DIR]     (default: build)
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${1:-build}"
if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "No $build/compile_commands.json: configure the build first" >&2
  exit 2
fi

report="$(mktemp)"
trap 'rm -f "$report"' EXIT
# Forward declarations are not asked for: a header includes what it names.
iwyu_tool -j "$(nproc)" -p "$build" src tests -- \
    -Xiwyu --no_fwd_decls -Xiwyu --cxx17ns \
    -Wno-unknown-warning-option >"$report" 2>&1 || true

# A "should remove these lines:" block with "- #include" lines below it.
awk '
  /should remove these lines:$/ { file = $1; next }
  /^- #include/ && file != "" { print file ": " $0; bad = 1 }
  /^$/ { file = "" }
  END { exit bad }
' "$report" && status=0 || status=$?
if ((status != 0)); then
  echo "Includes that use nothing (remove them):" >&2
  exit 1
fi
if grep -q 'fatal error\|error:' "$report"; then
  grep 'error' "$report" >&2
  exit 1
fi
echo "Every include is used."

#!/usr/bin/env bash
# build.sh [<build-dir> [cmake options...]]: configures and builds. Without
# arguments it makes the program's one build, which the test command, the
# main job and the speed figures share: build/, plain Release. The
# sanitizer and fuzzer builds name folders and options of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -eq 0 ]; then
  set -- build -DCMAKE_BUILD_TYPE=Release
fi
dir=$1; shift
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir"
# The physics is exact to the bit only without contracted multiply-adds:
# show how it was compiled, and stop if the flag went missing.
physics=$(grep -o '"command": "[^"]*src/sim/precision\.cpp' "$dir/compile_commands.json" | head -n 1 | cut -c13-)
echo "== physics compiled with: $physics"
case "$physics" in
  *-ffp-contract=off*) ;;
  *) echo "the physics was compiled without -ffp-contract=off" >&2; exit 1 ;;
esac

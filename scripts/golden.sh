#!/usr/bin/env bash
# Rewrites the golden pictures of the GUI tests from the current code. Run it
# only after a deliberate change of the look, then view every changed file
# under tests/golden before committing it.
#   scripts/golden.sh [build dir] [ctest regex]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build"
KELMOR_WRITE_GOLDEN=1 ctest --test-dir "$build" -R "${2:-Golden}" --output-on-failure
git status --short tests/golden

#!/usr/bin/env bash
# The test command: installs what is missing, builds and runs every test.
# It makes the one build of scripts/build.sh (build/, plain Release, as a
# user would), so that the warnings of full optimisation (which -Werror
# turns into errors) cannot creep back in, and scripts/run.sh finds it built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"

#!/usr/bin/env bash
# The test command: installs what is missing, builds and runs every test.
# It makes a plain Release build, as a user would, so that the warnings of
# full optimisation (which -Werror turns into errors) cannot creep back in.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release
ctest --test-dir build-release --output-on-failure -j "$(nproc)"

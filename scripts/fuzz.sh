#!/usr/bin/env bash
# fuzz.sh [seconds]: builds the libFuzzer targets with clang and runs each
# for the given time (default 30 s) from its seed corpus, as many at once as
# there are cores.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
bash scripts/deps.sh --fuzz
ls fuzz/fuzz_*.cpp >/dev/null 2>&1 || { echo "no fuzz targets"; exit 0; }
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELMOR_FUZZ=ON -DKELMOR_TESTS=OFF -DKELMOR_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all" >/dev/null
cmake --build build-fuzz --target fuzzers

run_one() {
  local f=$1 seconds=$2 name corpus log rc
  name=$(basename "$f")
  corpus=$(mktemp -d)
  log=$(mktemp)
  [ -d "fuzz/corpus/${name#fuzz_}" ] && cp -r "fuzz/corpus/${name#fuzz_}/." "$corpus/"
  rc=0
  "$f" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 "$corpus" >"$log" 2>&1 || rc=$?
  if [ $rc -eq 0 ]; then
    echo "== $name: $(grep -E '^Done' "$log" | tail -n 1)"
  else
    echo "== $name FAILED (exit $rc)"
    tail -n 40 "$log"
  fi
  rm -rf "$corpus" "$log"
  return $rc
}
export -f run_one
ls build-fuzz/fuzz/fuzz_* | grep -v '\.' | xargs -P "$(nproc)" -I{} bash -c 'run_one "$1" "$2"' _ {} "$seconds"

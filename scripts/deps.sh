#!/usr/bin/env bash
# Installs the Debian packages the build needs, once: apt-get runs only when
# one of them is missing.
set -euo pipefail
packages=(build-essential g++ cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libexpected-dev libfmt-dev nlohmann-json3-dev libssl-dev libsimdjson-dev
  libcairo2-dev libfreetype-dev libsdl2-dev fonts-vlgothic
  xvfb xauth xdotool poppler-utils qpdf zenity jq)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "${missing[@]}"
fi

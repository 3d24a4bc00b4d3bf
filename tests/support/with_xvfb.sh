#!/usr/bin/env bash
# with_xvfb.sh WxHxD COMMAND...: runs the command on a virtual X display of
# its own. The server picks a free display number itself (-displayfd), so
# window checks started at the same moment never race for one number, as
# they do with "xvfb-run -a". The server never resets (-noreset): by default
# it does whenever its last client leaves, and refuses whoever connects
# meanwhile, such as the program just after the readiness check below.
set -euo pipefail
screen=$1
shift
dir=$(mktemp -d)
mkfifo "$dir/number"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/number" 2>"$dir/log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$dir"' EXIT
if ! read -r -t 60 number <"$dir/number"; then
  echo "the virtual display did not start:"
  cat "$dir/log"
  exit 1
fi
export DISPLAY=:$number
# The number comes when the server listens; on a loaded machine the checks
# still see the display answer before they start, or learn why it did not.
end=$((SECONDS + 60))
until xdotool getdisplaygeometry >/dev/null 2>&1; do
  if [ $SECONDS -ge $end ] || ! kill -0 "$server" 2>/dev/null; then
    echo "the virtual display :$number does not answer:"
    cat "$dir/log"
    ls -la /tmp/.X11-unix 2>&1 | head -20
    exit 1
  fi
  sleep 0.1
done
"$@"

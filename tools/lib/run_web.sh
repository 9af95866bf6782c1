#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ./tools/run --web: builds the page, serves it on 127.0.0.1 and prints its address. With a
# display it serves until interrupted; without one it saves a screenshot of the page from
# headless Chromium, says where, and stops serving.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib/setup.sh

install_missing "${WEB_PACKAGES[@]}" python3
require_cmake
cmake --preset web >/dev/null
cmake --build --preset web --target varnek2009 >/dev/null
page=$PWD/build/web/app/web/page

log=$(mktemp)
# Port 0: the system picks a free one, which the server names.
python3 -u -m http.server --bind 127.0.0.1 --directory "$page" "${WEB_PORT:-0}" >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$log"' EXIT
address=
for _ in $(seq 100); do
  address=$(sed -n 's|.*(\(http://127\.0\.0\.1:[0-9]*/\)).*|\1|p' "$log" | head -n 1)
  [ -n "$address" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
[ -n "$address" ] || { echo "The server did not start." >&2; exit 1; }
echo "The page is at $address"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  command -v xdg-open >/dev/null && xdg-open "$address" >/dev/null 2>&1 &
  echo "Serving until Ctrl+C."
  wait "$server"
  exit 0
fi

install_missing chromium
profile=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; rm -rf "$log" "$profile"' EXIT
shot=$PWD/build/web-screenshot.png
sandbox=()
[ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)
# The virtual time budget lets the module and the font load before the picture is taken.
/usr/lib/chromium/chromium --headless "${sandbox[@]}" --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$profile" --window-size=700,480 --virtual-time-budget=10000 \
  --screenshot="$shot" "$address" >/dev/null 2>&1
[ -s "$shot" ] || { echo "No screenshot was made." >&2; exit 1; }
echo "No display found: a screenshot of the page from headless Chromium is in $shot"

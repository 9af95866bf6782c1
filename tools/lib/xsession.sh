# SPDX-License-Identifier: MIT
# A virtual X server with a window manager, for running the program without a display.
# Sourced, not run.

XSESSION_PIDS=()

xsession_stop() {
  local pid
  for pid in "${XSESSION_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  XSESSION_PIDS=()
}

# Starts Xvfb on a free display and openbox on it; exports DISPLAY.
xsession_start() {
  local fifo display
  fifo=$(mktemp -u) && mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  XSESSION_PIDS+=($!)
  read -r -t 20 display <"$fifo" || { rm -f "$fifo"; echo "Xvfb did not start" >&2; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$display"
  echo "Xft.dpi: ${XSESSION_DPI:-120}" | xrdb -merge
  openbox >/dev/null 2>&1 &
  XSESSION_PIDS+=($!)
  # A window mapped before the window manager is up may never be managed; openbox sets its
  # client list last in its start-up.
  local _
  for _ in $(seq 100); do
    xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  echo "openbox did not start" >&2
  return 1
}

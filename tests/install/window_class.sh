#!/usr/bin/env bash
# Prints the X11 class (WM_CLASS) of the window that PROGRAM opens; run inside xvfb-run.
#   window_class.sh PROGRAM DATA_DIR
set -uo pipefail
"$1" --frames 600 --data-dir "$2" >"$2.log" 2>&1 &
pid=$!
window=
for _ in $(seq 1 100); do
  window=$(xwininfo -root -tree 2>/dev/null | awk '/"glitterpot"/ {print $1; exit}')
  [ -n "$window" ] && break
  sleep 0.05
done
if [ -n "$window" ]; then
  xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p'
fi
kill "$pid" 2>/dev/null
wait "$pid"

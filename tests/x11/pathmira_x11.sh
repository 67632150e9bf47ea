#!/bin/sh
# The program under a real X server (Xvfb): it comes up at the agreement
# (its screenshot against the headless reference picture), a second start
# raises it and ends with 0, and Cancel from xdotool's keys ends it with
# exit status 255.
# Usage: pathmira_x11.sh <pathmira> <tests/data/uiengine/pages>
set -u
PROGRAMA=$1
DATOS=$2
WORK=$(mktemp -d)
DISPLAY_NUM=$(( 90 + ($$ + 400) % 800 ))
export DISPLAY=:$DISPLAY_NUM
export XDG_RUNTIME_DIR=$WORK/run HOME=$WORK/home KARTOVEL_REGISTRY=$WORK/registry
export KARTOVEL_BACKEND=sdl KARTOVEL_SCREEN=240x320 KARTOVEL_DPI=96 ASAN_OPTIONS=detect_leaks=0
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$HOME"
PIDS=""
fin() {
  for p in $PIDS; do kill "$p" 2>/dev/null; done
  rm -rf "$WORK"
}
trap fin EXIT
falla() { echo "FAIL: $*"; echo "--- log"; cat "$WORK/log" 2>/dev/null; exit 1; }

Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
PIDS="$PIDS $!"
i=0
until xwininfo -root >/dev/null 2>&1; do
  i=$((i + 1)); [ $i -gt 100 ] && falla "Xvfb did not start"; sleep 0.1
done

"$PROGRAMA" > "$WORK/log" 2>&1 &
P=$!
PIDS="$PIDS $P"
# The splash comes first: the window is looked for once the agreement is up.
sleep 3
i=0
until W=$(xdotool search --onlyvisible --classname '^VANTOQUIVETMAINW$' 2>/dev/null | head -1) && [ -n "$W" ]; do
  i=$((i + 1)); [ $i -gt 300 ] && falla "no window of the program"; sleep 0.1
done
[ "$(xdotool getwindowname "$W")" = "Wayrix" ] || falla "title: $(xdotool getwindowname "$W")"
sleep 1
timeout 20 import -window "$W" "png24:$WORK/license.png" || falla "no screenshot"
DIF=$(compare -metric AE -fuzz 10% "$WORK/license.png" "$DATOS/license.png" null: 2>&1)
[ "${DIF%%.*}" -le 768 ] 2>/dev/null || { cp "$WORK/license.png" /tmp/pathmira_x11.png; falla "the agreement differs in $DIF pixels (see /tmp/pathmira_x11.png)"; }

# A second start while it runs: nothing made, exit 0.
timeout 30 "$PROGRAMA" > "$WORK/second" 2>&1
[ $? -eq 0 ] || falla "the second start: $(cat "$WORK/second")"
N=$(xdotool search --classname '^VANTOQUIVETMAINW$' 2>/dev/null | wc -l)
[ "$N" -eq 1 ] || falla "$N windows of the program"

# Cancel: the focus goes to Ok, then to Cancel, which Return presses.
xdotool key --window "$W" Down Down Return
i=0
while kill -0 "$P" 2>/dev/null; do
  i=$((i + 1)); [ $i -gt 100 ] && falla "the program did not end"; sleep 0.1
done
wait "$P"
R=$?
[ "$R" -eq 255 ] || falla "exit status $R"
echo "ok (agreement: $DIF pixels differ)"

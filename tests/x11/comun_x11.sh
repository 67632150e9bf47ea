# Shared by the program's tests under a real X server (Xvfb); sourced after
# `set -u`. `prepara N` makes the work folder and the program's private
# environment (display :90.. from the process id and N, so that tests run
# side by side); `falla` ends the test with the program's log.
prepara() {
  WORK=$(mktemp -d)
  DISPLAY_NUM=$(( 90 + ($$ + $1) % 800 ))
  export DISPLAY=:$DISPLAY_NUM
  export XDG_RUNTIME_DIR=$WORK/run HOME=$WORK/home KARTOVEL_REGISTRY=$WORK/registry
  export KARTOVEL_BACKEND=sdl KARTOVEL_SCREEN=240x320 KARTOVEL_DPI=96 ASAN_OPTIONS=detect_leaks=0
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  mkdir "$HOME"
  PIDS=""
  trap fin EXIT
}
fin() {
  for p in $PIDS; do kill "$p" 2>/dev/null; done
  [ -n "${KARTOVEL_KEEP:-}" ] || rm -rf "$WORK"
}
falla() { echo "FAIL: $*"; echo "--- log"; tail -40 "$WORK/log" 2>/dev/null; exit 1; }

# A screenshot of window $W into the work folder.
foto() { timeout 20 import -window "$W" "png24:$WORK/$1" || falla "no screenshot $1"; }
# A screenshot against the reviewed one of the same name in $DORADAS
# (KARTOVEL_REGENERA_DORADAS writes the reviewed one); DIF: pixels that differ.
compara() {
  foto "$1"
  if [ -n "${KARTOVEL_REGENERA_DORADAS:-}" ]; then cp "$WORK/$1" "$DORADAS/$1"; fi
  DIF=$(compare -metric AE -fuzz 10% "$WORK/$1" "$DORADAS/$1" null: 2>&1)
  [ "${DIF%%.*}" -le 768 ] 2>/dev/null || { cp "$WORK/$1" "/tmp/$1"; falla "$1 differs in $DIF pixels (see /tmp/$1)"; }
}

# COM1 of the settings store: one end of a socat pty pair ($WORK/gps); the
# test writes into the other ($WORK/feed). The moving map starts with the
# program.
puerto_gps() {
  socat pty,raw,echo=0,link="$WORK/gps" pty,raw,echo=0,link="$WORK/feed" 2>"$WORK/socat" &
  PIDS="$PIDS $!"
  i=0
  until [ -e "$WORK/gps" ] && [ -e "$WORK/feed" ]; do
    i=$((i + 1)); [ $i -gt 100 ] && falla "socat made no pty"; sleep 0.1
  done
  cat > "$KARTOVEL_REGISTRY" <<FIN
[HKLM\\SOFTWARE\\Kartovel\\Puertos]
"COM1"="$WORK/gps"
[HKLM\\SOFTWARE\\Kartovel\\Com]
"total_puertos"="1"
"config0"="1,0,4,4800,-1,-1,0,0"
"ActivateMovingMap_at_Start"="1"
FIN
}

arranca_xvfb() {
  Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  PIDS="$PIDS $!"
  i=0
  until xwininfo -root >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -gt 100 ] && falla "Xvfb did not start"; sleep 0.1
  done
}

# The program with the given arguments (P: its process); W: its main
# window, looked for once the splash has gone.
arranca() {
  "$PROGRAMA" "$@" > "$WORK/log" 2>&1 &
  P=$!
  PIDS="$PIDS $P"
  sleep 3
  i=0
  until W=$(xdotool search --onlyvisible --classname '^VANTOQUIVETMAINW$' 2>/dev/null | head -1) && [ -n "$W" ]; do
    i=$((i + 1)); [ $i -gt 300 ] && falla "no window of the program"; sleep 0.1
  done
}

# The program ends within N tenths of a second with status S.
espera_fin() {
  i=0
  while kill -0 "$P" 2>/dev/null; do
    i=$((i + 1)); [ $i -gt "$1" ] && falla "the program did not end"; sleep 0.1
  done
  wait "$P"
  R=$?
  [ "$R" -eq "$2" ] || falla "exit status $R"
}

# A second start while the program runs: nothing made, exit 0.
segundo_arranque() {
  timeout 30 "$PROGRAMA" > "$WORK/second" 2>&1
  [ $? -eq 0 ] || falla "the second start: $(cat "$WORK/second")"
}

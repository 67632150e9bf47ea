#!/bin/sh
# Starting and leaving the program under a real X server (Xvfb), as a user
# does, each start with a settings store of its own:
#  - the runtime folder named by XDG_RUNTIME_DIR is missing: the program
#    starts all the same (its class socket under /tmp/kartovel-<uid>);
#  - the tool bar's Options, "Communication settings": the options sheet
#    on its port page (reviewed picture); OK closes it;
#  - Tracks, "Track list": the track manager (reviewed); Cancel;
#  - File, "Exit": the question whether to leave; Ok ends the program with 0;
#  - a runtime folder whose socket path cannot be had: exit status 255 and
#    one line on the error output;
#  - recording a receiver's fixes (IGC, a real log through a socat pty):
#    by then the connection's voice message has sounded (or failed, without
#    a sound card) and no thread of SDL's audio is left; SIGTERM (logout)
#    ends the program with 0 and the IGC file's last B record is the log's
#    last fix; no question was asked;
#  - SIGINT (Ctrl-C) over the open menu grid, SIGHUP over the agreement,
#    and SIGHUP over the message naming a missing file (its path with '/',
#    reviewed picture), end the program with 0 at once.
# Usage: pathmira_salida_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control salida 500 400 "$@"
DORADAS=$DATOS/uiengine/pages
RUNTIME=$XDG_RUNTIME_DIR
arranca_xvfb

# 1. A missing runtime folder; the menus of the tool bar.
export XDG_RUNTIME_DIR=$WORK/missing
arranca
acepta main.png
[ -S "/tmp/kartovel-$(id -u)/VANTOQUIVETMAINW.window" ] || falla "no class socket under /tmp"
# Options, "Communication settings", and OK.
toca 204 12
espera "the menu bar (see $WORK/barra.png)" _barra_menus barra.png
# (the Options menu: the icons of "Options", "Night vision", "Zoom to all")
toca 98 310
espera_colores opciones.png "the Options menu" 86,219=#5238AC 86,267=#B43C4A 86,285=#AC3852
toca 150 241
compara x11_comm_settings.png
toca 175 37
espera_foto barra2.png "$WORK/barra.png"
# Tracks (its menu: the icons of "Open track", "Track list"), "Track
# list", and Cancel.
toca 84 292
espera_colores tracks.png "the Tracks menu" 84,149=#AC9539 84,169=#397DAC
toca 115 170
compara x11_track_list.png
toca 80 295
espera_foto barra3.png "$WORK/barra.png"
# File, "Exit", Ok.
toca 14 292
espera_colores archivo.png "the File menu" $MENU_ARCHIVO
toca 40 268
espera_foto exit.png "$DORADAS/x11_exit.png" 768
xdotool key --window "$W" Down Return
espera_fin 150 0

# 2. A runtime folder too deep for a socket's path: a failed start.
LARGA=$WORK/$(printf '%0100d' 0)
mkdir -m 700 "$LARGA"
XDG_RUNTIME_DIR=$LARGA timeout "$(resto)" "$PROGRAMA" > "$WORK/fallido.out" 2> "$WORK/fallido.err"
R=$?
[ "$R" -eq 255 ] || falla "a failed start ended with $R"
[ "$(grep -vc 'AddressSanitizer\|^$' "$WORK/fallido.err")" -eq 1 ] || falla "error output: $(cat "$WORK/fallido.err")"
grep -q "socket path too long" "$WORK/fallido.err" || falla "error output: $(cat "$WORK/fallido.err")"
echo "failed start: $(cat "$WORK/fallido.err")"

# 3. Recording, then SIGTERM: the IGC file saved up to the last fix. The
# first 236 lines of the log end walking south-west, away from where the
# walk was two seconds before (the recording's interval).
export XDG_RUNTIME_DIR=$RUNTIME
head -n 236 "$DATOS/nmea/haicom-305N.log" > "$WORK/walk.log"
puerto_gps
mkdir "$WORK/tracks"
cat >> "$KARTOVEL_REGISTRY" <<FIN
[HKLM\\SOFTWARE\\Kartovel\\Directorios]
"Vuelos"="$WORK/tracks"
[HKLM\\SOFTWARE\\Kartovel\\Tracks]
"Default_Track_Format"="2"
FIN
arranca
acepta main.png
# The log once, then the writer stays to keep the pty open.
( while IFS= read -r l; do printf '%s\r\n' "$l"; sleep 0.02; done < "$WORK/walk.log"; touch "$WORK/escrito"; sleep 600 ) > "$WORK/feed" &
PIDS="$PIDS $!"
igc() { ls "$WORK"/tracks/*.IGC 2>/dev/null | head -1; }
_grabando() { [ -n "$(igc)" ]; }
espera "a recording" _grabando
# Every fix read: the log written, and the receiver (external control's
# mobile 0) at the log's last fix.
espera "the log written" test -e "$WORK/escrito"
espera_ultimo_fijo "$WORK/walk.log"
ANTES=$(grep -ac '^B' "$(igc)")
# The connection's voice message has been played (or tried, without a
# sound card) long since: no thread of SDL's audio is left running.
HILOS=$(cat /proc/"$P"/task/*/comm 2>/dev/null | tr '\n' ' ')
case "$HILOS" in *SDLHotplug* | *SDLAudio*) falla "audio threads while nothing sounds: $HILOS" ;; esac
kill -TERM "$P"
espera_fin 150 0
# The last B record against the last fix of the log (to a thousandth of
# a minute, either way).
python3 - "$WORK/walk.log" "$(igc)" <<'FIN' || falla "the last fix is not in the IGC file"
import re, sys
fijos = [m.groups() for m in (re.match(r"\$GP(?:RMC,[0-9.]*,A|GGA,[0-9.]*),(\d{4}\.\d+),([NS]),(\d{5}\.\d+),([EW]),", l)
                              for l in open(sys.argv[1], errors="replace")) if m]
b = [l for l in open(sys.argv[2], "rb").read().decode("latin-1").splitlines() if l.startswith("B")]
lat, ns, lon, ew = fijos[-1]
ultimo = b[-1]
esperado = (round(float(lat) * 1000), ns, round(float(lon) * 1000), ew)
visto = (int(ultimo[7:14]), ultimo[14], int(ultimo[15:23]), ultimo[23])
print("last fix", esperado, "last B record", visto, len(b), "B records")
sys.exit(0 if esperado[1::2] == visto[1::2] and abs(esperado[0] - visto[0]) <= 1 and abs(esperado[2] - visto[2]) <= 1 else 1)
FIN
DESPUES=$(grep -ac '^B' "$(igc)")
[ "$DESPUES" -gt "$ANTES" ] || falla "$DESPUES B records after SIGTERM, $ANTES before"
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "SIGTERM: $ANTES B records before, $DESPUES after"

# 4. SIGINT over the menu grid (a nested modal loop), SIGHUP over the
# agreement: both end at once with 0.
rm -f "$KARTOVEL_REGISTRY"
arranca
acepta main.png
toca 226 12
espera_foto menu.png "$DORADAS/x11_menu.png" 768
kill -INT "$P"
espera_fin 150 0
arranca
kill -HUP "$P"
espera_fin 150 0
# A missing file named on the command line: its message names it with '/'
# (the reviewed picture); SIGHUP over the message ends the program too.
arranca "/nonexistent-kartovel/no such folder/walk.gpx"
xdotool key --window "$W" Down Return
compara x11_missing_file.png
kill -HUP "$P"
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo ok

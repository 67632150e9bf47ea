# Shared by the program's tests under a real X server (Xvfb); sourced after
# `set -u` with AQUI set to the tests' folder. `prepara N` makes the work
# folder and the program's private environment (N is kept for the callers:
# the X server picks a display of its own, free, so that tests run side by
# side); `falla` ends the test
# with the program's log and keeps the work folder (its pictures and logs).
#
# Nothing here waits for a fixed time, nor for any change of the picture:
# every wait polls for the state the next step needs (a window, colours at
# given points, a reviewed picture, a file, a line of a log) until it
# holds or the test's deadline
# passes, KARTOVEL_X11_PLAZO seconds (240) after `prepara`, which is generous
# for a loaded machine and still under the tests' ctest time-out.
PAGINAS=$AQUI/../data/uiengine/pages
# inicia_control ETIQUETA N PLAZO PROGRAMA CLIENTE [DATOS]: the start of a
# test that drives the program and its external-control client: the
# arguments into PROGRAMA, CLIENTE and DATOS, the deadline (PLAZO seconds
# unless KARTOVEL_X11_PLAZO says otherwise), `prepara N`, event and queue
# names of the test's own (ETIQUETA and the process number), and the
# program run from a folder of the test's own (programa_propio): the client
# and the program exchange requests and replies through files of the
# program's folder, and a request that the program read late (the
# client's wait ran out) was found overwritten by another test's client.
inicia_control() {
  KARTOVEL_X11_PLAZO=${KARTOVEL_X11_PLAZO:-$3}
  PROGRAMA=$4
  CLIENTE=$5
  DATOS=${6:-}
  prepara "$2"
  export KARTOVEL_IPC_ETIQUETA=$1$$
  programa_propio
}
prepara() {
  WORK=$(mktemp -d)
  export XDG_RUNTIME_DIR=$WORK/run HOME=$WORK/home KARTOVEL_REGISTRY=$WORK/registry
  # No allocation stacks under AddressSanitizer: its runtime records them
  # behind a spin lock that fork() does not take, and an image decoder
  # forked while another thread held it spun for ever in its first
  # allocation (the reports keep the faulting access's own stack).
  export KARTOVEL_BACKEND=sdl KARTOVEL_SCREEN=240x320 KARTOVEL_DPI=96 ASAN_OPTIONS=detect_leaks=0:malloc_context_size=0
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  mkdir "$HOME"
  PIDS=""
  FALLO=""
  DIF=""
  LIMITE=$(( $(date +%s) + ${KARTOVEL_X11_PLAZO:-240} ))
  trap fin EXIT
}
fin() {
  for p in $PIDS; do kill "$p" 2>/dev/null; done
  if [ -n "$FALLO" ] || [ -n "${KARTOVEL_KEEP:-}" ]; then echo "work folder kept: $WORK"; else rm -rf "$WORK"; fi
}
# A sanitizer's report closes the output with its first stack (the
# access and the frames up to the event loop), which a tail of the log
# leaves out.
falla() {
  FALLO=1
  echo "FAIL: $*"
  echo "--- log"
  tail -40 "$WORK/log" 2>/dev/null
  if grep -q '^==[0-9]*==ERROR: ' "$WORK/log" 2>/dev/null; then
    echo "--- sanitizer report"
    sed -n '/^==[0-9]*==ERROR: /,/^$/p' "$WORK/log" | head -60
  fi
  exit 1
}

# espera WHAT COMMAND...: runs COMMAND until it succeeds; past the deadline
# the test fails with "no WHAT" (and DETALLE, when the command left one).
espera() {
  QUE=$1
  shift
  DETALLE=""
  PAUSA=0.05
  until "$@" >>"$WORK/waits" 2>&1; do
    [ "$(date +%s)" -lt "$LIMITE" ] || falla "no $QUE${DETALLE:+ ($DETALLE)}"
    sleep $PAUSA
    # Longer pauses as the wait goes on: a check that takes a screenshot
    # and compares pictures costs a tenth of a second of processor, and
    # tests that run side by side would spend the processors on polling.
    case $PAUSA in 0.05) PAUSA=0.1 ;; 0.1) PAUSA=0.2 ;; 0.2) PAUSA=0.4 ;; esac
  done
}
# A line matching the pattern $1 in the file $2 (the program's log).
hay_linea() { grep -q "$1" "${2:-$WORK/log}" 2>/dev/null; }
espera_linea() { espera "line '$1'" hay_linea "$@"; }
# The visible window of the class $1 (a pattern) into W.
ventana_de() { W=$(xdotool search --onlyvisible --classname "$1" 2>/dev/null | head -1) && [ -n "$W" ]; }
espera_ventana() { espera "window of the class $1" ventana_de "$1"; }

# Pictures of window $W into the work folder. `captura` fails when the
# window is not there (import would wait for it); `foto` waits for a picture.
captura() { xwininfo -id "$W" >/dev/null 2>&1 && timeout 10 import -window "$W" "png24:$WORK/$1" 2>/dev/null; }
foto() { espera "screenshot $1" captura "$1"; }
# Pixels differing by more than 10 % between two pictures, into DIF.
difieren() { DIF=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1); DIF=${DIF%%.*}; }
# Picture $1 of the work folder has at most $3 pixels (0) unlike picture $2.
como() { difieren "$WORK/$1" "$2" && [ "$DIF" -le "${3:-0}" ] 2>/dev/null; }
# A screenshot until it equals the reviewed one of the same name in $DORADAS
# (KARTOVEL_REGENERA_DORADAS writes the reviewed one once the window has
# settled); DIF: pixels that differ, at most 768.
compara() {
  if [ -n "${KARTOVEL_REGENERA_DORADAS:-}" ]; then espera_quieta "$1"; cp "$WORK/$1" "$DORADAS/$1"; fi
  espera_foto "$1" "$DORADAS/$1" 768
}
# compara_parte NAME PART [PIXELS]: screenshots until the part PART
# (WxH+X+Y) of one equals the reviewed picture NAME in $DORADAS
# (KARTOVEL_REGENERA_DORADAS writes it once the window has settled); at
# most PIXELS (40) differ.
_parte_como() {
  captura "todo-$1" && convert "$WORK/todo-$1" -crop "$2" +repage "png24:$WORK/$1" && como "$1" "$DORADAS/$1" "$3" ||
    { DETALLE="${DIF:-?} pixels differ, see $WORK/$1"; false; }
}
compara_parte() {
  if [ -n "${KARTOVEL_REGENERA_DORADAS:-}" ]; then
    espera_quieta "todo-$1"
    convert "$WORK/todo-$1" -crop "$2" +repage "png24:$DORADAS/$1"
  fi
  espera "part $2 like $DORADAS/$1" _parte_como "$1" "$2" "${3:-40}"
}
_foto_como() { captura "$1" && como "$@" || { DETALLE="$DIF pixels differ, see $WORK/$1"; false; }; }
# espera_foto NAME PICTURE [PIXELS]: screenshots until one is like PICTURE.
espera_foto() { espera "picture like $2" _foto_como "$@"; }
# en_colores NAME X,Y=#RRGGBB...: each point of the picture NAME has its
# colour, each channel within 6 % (the display gives 254 for 255, a tile
# under the pointer is drawn darker: callers pick points away from it and
# from the edges of what they look at); DETALLE: the colours there.
en_colores() {
  _f=$1
  shift
  _e=1 _v=""
  for _p; do
    _xy=${_p%%=*} _h=${_p#*=#}
    _t=${_h#??}
    _e="$_e && abs(p{$_xy}.r*255-$((0x${_h%????})))<16 && abs(p{$_xy}.g*255-$((0x${_t%??})))<16"
    _e="$_e && abs(p{$_xy}.b*255-$((0x${_h#????})))<16"
    _v="$_v $_xy=#%[hex:p{$_xy}]"
  done
  _r=$(convert "$WORK/$_f" -format "%[fx:$_e]$_v" info: 2>/dev/null)
  [ "${_r%% *}" = 1 ] || { DETALLE="colours${_r#?}, see $WORK/$_f"; false; }
}
_foto_colores() { captura "$1" && en_colores "$@"; }
# espera_colores NAME WHAT X,Y=#RRGGBB...: screenshots into NAME until each
# point has its colour (WHAT names the state in a failure).
espera_colores() {
  _n=$1 _q=$2
  shift 2
  espera "$_q" _foto_colores "$_n" "$@"
}
# The states of the window that the tests wait for, at 240x320: points
# and their colours.
# The main page in front: the zoom and menu buttons' glyphs (dark) on the
# light top strip.
PRINCIPAL='12,12=#182039 226,12=#182039 120,8=#D5DAEE'
# The same at 800x480.
PRINCIPAL_ANCHO='12,12=#182039 690,12=#182039 400,8=#D5DAEE'
# The main page with its menu bar at 800x480: the bar's light blue along
# the bottom, the receiver panel's at the right.
BARRA_ANCHO='100,465=#D5DAEE 5,465=#D5DAEE 750,200=#D5DAEE'
# The question whether to leave at 800x480: its green Ok and Cancel under
# its white text box.
SALIDA_ANCHO='320,274=#00FF00 480,274=#00FF00 600,232=#FFFFFF'
# A message box over the whole window: its title bar (dark blue) and its
# light ground at the bottom.
CAJA='5,5=#003C8B 120,8=#003C8B 120,310=#EEEEEE'
# The file chooser over the main page: its title bar (dark blue) and its
# file list's header (grey).
SELECTOR='30,53=#003C8B 120,53=#003C8B 140,143=#DEDEDE'
# The main page's arrangements (the view button goes round them: the map
# with the receiver panel, with the menu bar, with the data panel, with a
# track's graph panel when a track is open, the map alone, the data full
# screen): the data panel's grey title row over the receiver panel; the
# map alone, down to the window's bottom (white where nothing is drawn);
# the data full screen, its title rows from the top.
VISTA_DATOS='5,225=#E6E6E6 235,225=#E6E6E6 3,300=#414862'
VISTA_MAPA='5,30=#FFFFFF 3,250=#FFFFFF 3,300=#FFFFFF'
VISTA_DATOS_TODA='5,30=#E6E6E6 230,30=#E6E6E6 5,130=#E6E6E6'
# The receiver status page: its green buttons (Settings, Close) under the
# sky's white.
ESTADO='100,298=#00FF00 220,298=#00FF00 100,150=#FFFFFF 30,150=#FFFFFF'
# The options window over it: its title bar, its grey ground.
OPCIONES='150,37=#003C8B 100,150=#EEEEEE 30,150=#EEEEEE'
# The communications page's protocol list open: its white rows and its
# bar's arrows; its bar's thumb at the top, or at the end.
PROTOCOLOS='100,150=#FFFFFF 196,52=#000000 196,162=#000000'
ARRIBA='196,80=#838183 196,150=#EEEEEE'
ABAJO='196,80=#EEEEEE 196,150=#838183'
# The waypoint list: its title bar, its green Cancel at the bottom.
LISTA_BALIZAS='60,8=#183862 180,8=#183862 80,300=#00FF00 160,300=#00FF00'
# A waypoint row's pop-up over the list (the icons of "Open waypoints",
# "Properties", "Back to the previous view").
POPUP_BALIZA='51,71=#A47539 51,120=#3981A4 51,170=#3944AC'
# The menu grid's top page: its five grey tiles (the pointer is not on
# them when the menu button was tapped).
REJILLA='14,88=#62697B 90,88=#62697B 166,88=#62697B 52,164=#62697B 128,164=#62697B'
# The menu grid's Navigation list: its green tiles.
NAVEGACION='14,88=#298552 90,88=#298552 166,88=#298552 52,164=#298552'
# The menu grid's View list: its orange tiles (the third one, under the
# pointer when the View tile was tapped, left out).
VISTA_REJILLA='14,88=#C57920 90,88=#C57920 52,164=#C57920 128,164=#C57920'
# The address page, empty: its title bar, its white list, its keyboard's
# "G" (green).
DIRECCION='120,8=#183862 60,70=#FFFFFF 104,240=#00FF00'
# The tool bar's File menu (the icons of "Recent files", "Options", "Exit")
# and Waypoints menu (those of its first three entries).
MENU_ARCHIVO='8,216=#5A3CAC 8,243=#523CAC 8,270=#AC7939'
MENU_BALIZAS='124,173=#AC7939 124,195=#4A38AC 124,218=#39ADAC'
espera_principal() { espera_colores "$1" "the main page" $PRINCIPAL; }
espera_caja() { espera_colores "$1" "a message box" $CAJA; }
_quieta() { cp "$WORK/$1" "$WORK/quieta-$1" && captura "$1" && como "$1" "$WORK/quieta-$1" "$2"; }
# espera_quieta NAME [PIXELS]: screenshots into NAME until two in a row
# differ in at most PIXELS (0).
espera_quieta() { foto "$1"; espera "settled picture $1" _quieta "$1" "${2:-0}"; rm -f "$WORK/quieta-$1"; }

# The main page at 240x320 with its menu bar in the picture $1: the bar's
# light blue at the window's bottom left, where without the bar the
# receiver panel has its icon's dark edge (the panel, raised over the bar,
# then navigation's instruction row, are above).
BARRA='3,299=#D5DAEE 3,305=#D5DAEE 3,311=#D5DAEE'
_barra_menus() { _foto_colores "$1" $BARRA; }
# muestra_barra NAME: from the main page's first view (the map and the
# receiver panel), the view button once: the menu bar, in NAME. The caller
# has waited for what the main page shows first (a file named on the
# command line is read behind a loading page, which would take the tap).
muestra_barra() {
  espera_principal "$1"
  toca 204 12
  espera "the menu bar (see $WORK/$1)" _barra_menus "$1"
}

# A socat pty pair: the receiver's end ($WORK/gps) and the end the test
# writes into ($WORK/feed).
par_pty() {
  socat pty,raw,echo=0,link="$WORK/gps" pty,raw,echo=0,link="$WORK/feed" 2>"$WORK/socat" &
  PIDS="$PIDS $!"
  espera "pty from socat" test -e "$WORK/gps" -a -e "$WORK/feed"
}
# The settings store with COM1 on $WORK/gps, its protocol the catalogue's
# entry $1 (4, NMEA, when not given; 0 is Auto-Detect), 4800 baud, and the
# moving map started with the program.
registro_gps() {
  cat > "$KARTOVEL_REGISTRY" <<FIN
[HKLM\\SOFTWARE\\Kartovel\\Puertos]
"COM1"="$WORK/gps"
[HKLM\\SOFTWARE\\Kartovel\\Com]
"total_puertos"="1"
"config0"="1,0,${1:-4},4800,-1,-1,0,0"
"ActivateMovingMap_at_Start"="1"
FIN
}
# COM1 of the settings store: one end of a socat pty pair ($WORK/gps); the
# test writes into the other ($WORK/feed). The moving map starts with the
# program.
puerto_gps() {
  par_pty
  registro_gps 4
}
# The program's sounds: SDL's disk audio driver writes what it plays into
# a FIFO, whose reader keeps every play in $WORK/oido.raw (a plain file
# would be emptied at each play, which opens the device anew). Before
# `arranca`.
oido() {
  mkfifo "$WORK/audio"
  cat <>"$WORK/audio" >"$WORK/oido.raw" &
  PIDS="$PIDS $!"
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio"
}
# oye FOLDER NAME...: the WAV files FOLDER/NAME were played, in that order.
oye() { python3 "$AQUI/oido.py" "$WORK/oido.raw" "$@"; }

# "LON LAT ALT" of the last GGA sentence with a fix in the NMEA file $1.
ultimo_gga() {
  grep -a '^\$GPGGA,[0-9.]*,[0-9]' "$1" | tail -1 | awk -F, '{
    lat = int($3 / 100) + ($3 % 100) / 60; if ($4 == "S") lat = -lat
    lon = int($5 / 100) + ($5 % 100) / 60; if ($6 == "W") lon = -lon
    printf "%.8f %.8f %s\n", lon, lat, $10 }'
}
# The receiver (mobile 0 through external control, CLIENTE) at "LON LAT
# ALT" ($1, to 1e-6 degree and 0.1 m): the fix that puts it there read.
_receptor_en() {
  R=$(timeout 20 "$CLIENTE" init posicion 0 100 2>/dev/null | tail -1)
  echo "$R" | awk -F'|' -v e="$1" 'BEGIN { split(e, v, " ") }
    $1 == 0 { d = $2 - v[1]; f = $3 - v[2]; a = $4 - v[3]; exit !(d * d < 1e-12 && f * f < 1e-12 && a * a < 0.01) }
    { exit 1 }' || { DETALLE="the receiver at ${R:-?}, the fix at $1"; false; }
}
# The last fix of the NMEA file $1 read by the program.
espera_ultimo_fijo() { espera "the last fix of $1 read" _receptor_en "$(ultimo_gga "$1")"; }
# The lines of the file $1 written into the port, one each $2 seconds
# (0.02), over and over until the test ends or the file is gone (F: the
# writer).
alimenta() {
  ( while [ -r "$1" ]; do
      while IFS= read -r l; do printf '%s\r\n' "$l"; sleep "${2:-0.02}"; done < "$1"
    done ) > "$WORK/feed" &
  F=$!
  PIDS="$PIDS $F"
}

# The X server on the first free display, which it writes once it listens
# (two tests that picked one number would share a server and each other's
# windows).
arranca_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
  PIDS="$PIDS $!"
  espera "display of the X server" grep -q '^[0-9]' "$WORK/display"
  export DISPLAY=:$(head -1 "$WORK/display")
  espera "X server" xwininfo -root
}

# PROGRAMA run from a folder of the test's own ($WORK/programa): the
# program copied (its own folder is where it finds its resources and keeps
# Home and the recent destinations), each other entry of its folder linked
# but for the files the program writes there, which it starts without:
# those two, its log, and the external-control exchange files
# (PACKETTX.DAT, PACKETRX.DAT).
programa_propio() {
  mkdir "$WORK/programa"
  for f in "$(dirname "$PROGRAMA")"/*; do
    case ${f##*/} in
      Home.wpt* | historics.wpt* | kartovel_log.txt | PACKET[RT]X.DAT | "${PROGRAMA##*/}") ;;
      *) ln -s "$f" "$WORK/programa/" ;;
    esac
  done
  cp "$PROGRAMA" "$WORK/programa/" || falla "no copy of the program"
  PROGRAMA=$WORK/programa/${PROGRAMA##*/}
}

# On the address page (the Navigation list's address search, or its
# "Home from an address"), as a user types it on the sample road map: "G"
# gives the town, chosen from the list; "D", "R" the streets, the one on
# the list's row at $1 chosen (72: Drottninggatan, 88: Drottningtorget,
# named $2: gatan, torget); number 1, and Ok. Each step is awaited as the
# page's fields and the list's first rows read then (their reviewed
# pictures in $DORADAS).
escribe_direccion() {
  espera_colores direccion.png "the address page" $DIRECCION
  toca 104 240
  compara_parte direccion_g.png 240x75+0+25
  toca 60 55
  compara_parte direccion_ciudad.png 240x75+0+25
  toca 58 240
  compara_parte direccion_d.png 240x75+0+25
  toca 81 212
  compara_parte direccion_dr.png 240x75+0+25
  toca 60 "$1"
  compara_parte "direccion_$2.png" 240x75+0+25
  toca 58 130
  compara_parte "direccion_${2}_1.png" 240x75+0+25
  toca 68 298
}

# The road tests' start: the program in a folder of its own (no Home nor
# recent destinations yet), the sample road map ($MAPAS/goteborg.mpvf) in
# the store's map folder, COM1 on a pty, north up and the vehicle centred;
# then the drive of $RUTA_NMEA from central Göteborg along the route to
# Drottninggatan 1 to 400 m, and off the road: $WORK/ida.nmea and
# $WORK/fuera.nmea (the manoeuvres, P lines, in $WORK/maniobras).
mapa_de_rutas() {
  programa_propio
  mkdir -p "$WORK/mapas"
  cp "$MAPAS/goteborg.mpvf" "$WORK/mapas/"
  puerto_gps
  CARPETA=$(printf '%s' "$WORK/mapas" | sed 's|/|\\\\|g')
  cat >> "$KARTOVEL_REGISTRY" <<FIN
[HKLM\\SOFTWARE\\Kartovel\\Directorios]
"Maps2"="$CARPETA"
[HKLM\\SOFTWARE\\Kartovel\\TiempoReal]
"TrackUp_MovingMap"="0"
"CenterMode_MovingMap"="1"
FIN
  KARTOVEL_REGISTRY=$WORK/registry_ruta "$RUTA_NMEA" "$WORK/mapas/goteborg.mpvf" 11.96988 57.70028 \
    "$(printf 'G\366teborg')" DROTTNINGGATAN 400 "$WORK/ida.nmea" "$WORK/fuera.nmea" > "$WORK/maniobras" ||
    falla "no route for the drive: $(cat "$WORK/maniobras")"
}

# The program with the given arguments (P: its process) up to its
# agreement page (its reviewed picture); W: its main window (the splash's
# window is made again when the engine has started, so it is looked for
# until the agreement is on it).
arranca() {
  "$PROGRAMA" "$@" > "$WORK/log" 2>&1 &
  P=$!
  PIDS="$PIDS $P"
  espera "agreement page like $PAGINAS/license.png" _en_acuerdo
}
_en_acuerdo() { ventana_de '^VANTOQUIVETMAINW$' && _foto_como license.png "$PAGINAS/license.png" 768; }
# The same at 800x480 (KARTOVEL_SCREEN), where the agreement page is known
# by its green Ok button under the text.
arranca_ancho() {
  "$PROGRAMA" "$@" > "$WORK/log" 2>&1 &
  P=$!
  PIDS="$PIDS $P"
  espera "agreement page" _acuerdo_ancho
}
_acuerdo_ancho() {
  ventana_de '^VANTOQUIVETMAINW$' && captura license.png &&
    [ "$(convert "$WORK/license.png" -format '%[fx:p{330,458}.g > 0.9 && p{330,458}.r < 0.2]' info:)" = 1 ]
}
# Ok on the agreement (Down, Return) and the main page in front, in the
# picture $1 (main.png). A caller that expects a message or a loading page
# first sends the keys itself.
acepta() {
  xdotool key --window "$W" Down Return
  espera_principal "${1:-main.png}"
}
# The window's close box (a window manager's request), then the question
# whether to leave on the window (its reviewed picture).
pide_cierre() {
  python3 "$AQUI/cierra_ventana.py" "$W" || falla "no close request"
  espera_foto exit.png "$PAGINAS/x11_exit.png" 768
}
# A click at X Y of the window.
toca() { xdotool mousemove --window "$W" "$1" "$2" click 1; }

# The program ends with status $2 ($1: former limit in tenths of a second,
# kept for the callers; the test's deadline applies).
espera_fin() {
  espera "end of the program" _terminado
  wait "$P"
  R=$?
  [ "$R" -eq "$2" ] || falla "exit status $R"
}
_terminado() { ! kill -0 "$P" 2>/dev/null; }
# Ok on the question whether to leave (Down, Return), then the end of the
# program with status $2 within $1 milliseconds (FIN_MS: from just before
# the keys to the end of the process, which the shell sees within about
# 10 ms: each pause of the watch reaps its ended child).
sale_en() {
  INICIO_MS=$(date +%s%3N)
  # The window may be gone before the key's release is sent.
  xdotool key --window "$W" Down Return 2>/dev/null
  termina_en "$@"
}
# The end of the program with status $2 within $1 milliseconds of
# INICIO_MS (FIN_MS: the time it took).
termina_en() {
  until _terminado; do
    [ "$(date +%s)" -lt "$LIMITE" ] || falla "no end of the program"
    sleep 0.01
  done
  FIN_MS=$(( $(date +%s%3N) - INICIO_MS ))
  wait "$P"
  R=$?
  [ "$R" -eq "$2" ] || falla "exit status $R"
  [ "$FIN_MS" -le "$1" ] || falla "the end took $FIN_MS ms (at most $1)"
}

# Seconds left to the deadline (at least 1), for `timeout`.
resto() { echo $(( LIMITE - $(date +%s) > 1 ? LIMITE - $(date +%s) : 1 )); }

# A second start while the program runs: nothing made, exit 0.
segundo_arranque() {
  timeout "$(resto)" "$PROGRAMA" > "$WORK/second" 2>&1
  [ $? -eq 0 ] || falla "the second start: $(cat "$WORK/second")"
}

# Pixels of the picture $1 (in $WORK) within $3 percent (3 if not given) of
# the colour $2.
cuenta_color() {
  convert "$WORK/$1" -fuzz "${3:-3}%" -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}
# Dark pixels (each channel under 40 %) of the part $2 (WxH+X+Y) of the
# picture $1: text.
oscuros() {
  convert "$WORK/$1" -crop "$2" +repage -fx 'r < 0.4 && g < 0.4 && b < 0.4' -format '%[fx:int(mean*w*h+0.5)]' info:
}
# Pixels of the picture $1 in the climb-rate ramp's colours going down and
# at level (light cyan to light blue: red low, green and blue high).
de_rampa() {
  convert "$WORK/$1" -fx '(r < 0.25 && g > 0.55 && b > 0.9) ? 1 : 0' \
    -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}
# "X Y" of the first pixel of a track's line (blue) on the map of the
# picture $1 (below the header row); nothing while the map shows none.
en_traza() {
  convert "$WORK/$1" -crop 240x220+0+30 +repage -fx '(b > 0.7 && r < 0.3 && g < 0.3) ? 1 : 0' txt:- |
    awk -F'[,: ]+' '/#FFFFFF|white/ { print $1, $2 + 30; exit }'
}
# A file named on the command line opened and drawn: its track on the map
# of the settled picture $1 (the loading page, whose bar may not move for a
# while on a busy machine, is no such picture).
_con_traza() { captura "$1" && [ -n "$(en_traza "$1")" ]; }
espera_traza() { espera "the track on the map (see $WORK/$1)" _con_traza "$1"; espera_quieta "$1"; }

# The OziExplorer map $WORK/$1.map over $1.bmp, north-up over 41.48..41.52 N,
# 2.48..2.52 E: sand (238, 232, 213) crossed by a blue line.
mapa_arena() {
  convert -size 256x256 'xc:#EEE8D5' -stroke '#5080C0' -strokewidth 3 -draw 'line 0,40 255,220' \
    -type TrueColor "BMP3:$WORK/$1.bmp" || falla "no map image"
  python3 "$AQUI/mapa_ozi.py" "$WORK/$1.map" "$1" 41.52 41.48 2.48 2.52 || falla "no map"
}
# The OziExplorer map $WORK/indice/$1.map over a picture of the colour $2
# (indice/$1.bmp), north-up between the latitudes $3 and $4 and the
# longitudes $5 and $6: a map of an indexed folder.
mapa_ozi() {
  convert -size 256x256 "xc:$2" -type TrueColor "BMP3:$WORK/indice/$1.bmp" || falla "no image $1"
  python3 "$AQUI/mapa_ozi.py" "$WORK/indice/$1.map" "$1" "$3" "$4" "$5" "$6" || falla "no map $1"
}
# Screenshots into $1 until the sand fills the map area (240 x 240 below
# the tool bar, in area.png): more than $2 pixels (20000); fitted to the
# view, the whole map has some 45000.
_arena() {
  captura "$1" && convert "$WORK/$1" -crop 240x240+0+26 +repage "$WORK/area.png" &&
    [ "$(cuenta_color area.png 'rgb(238,232,213)')" -gt "${2:-20000}" ]
}
espera_arena() { espera "the map shown (see $WORK/$1)" _arena "$@"; }
# "LEFT RIGHT TOP BOTTOM": where the sand of the map begins and ends on the
# row 150 and on the column 120 of the picture $1 (the map area, below the
# tool bar): the image's place and size on the screen.
bordes_arena() {
  _borde_arena "$1" 240x1+0+150 1 0
  _borde_arena "$1" 1x240+120+26 2 26
  echo
}
_borde_arena() {
  convert "$WORK/$1" -crop "$2" +repage -fuzz 3% -fill white -opaque 'rgb(238,232,213)' -fill black +opaque white \
    txt:- | awk -F'[,: ]+' -v c="$3" -v d="$4" '/#FFFFFF/ { if (a == "") a = $c; b = $c } END { printf "%s %s ", a + d, b + d }'
}
# The tracks chooser (command 701 through external control, CLIENTE), then
# the path $1 typed into its name box and Return. The client waits for the
# command, which waits for the chooser: it runs beside the test.
abre_con_selector() {
  timeout "$(resto)" "$CLIENTE" init exec 701 >"$WORK/exec701" 2>&1 &
  PIDS="$PIDS $!"
  espera_colores selector.png "the tracks chooser" $SELECTOR
  toca 120 97
  xdotool type --window "$W" --delay 20 "$1"
  xdotool key --window "$W" Return
}
# The main page past the agreement, answering external control (CLIENTE),
# as vacio.png; then the waypoint file $1 opened through external control:
# its waypoints drawn (their red symbols and names), in abierto.png.
abre_por_control() {
  # Return on the agreement; the main page answers the greeting.
  xdotool key --window "$W" Return
  espera "main page answering external control" _saluda_control
  espera_principal vacio.png
  R=$(timeout "$(resto)" "$CLIENTE" init abre "$1" 2>&1)
  [ "$R" = "$(printf '0\n0')" ] || falla "init and open request: $R"
  espera "the waypoints drawn (see $WORK/abierto.png)" _balizas_rojas abierto.png
}
_balizas_rojas() {
  captura "$1" && convert "$WORK/$1" -crop 240x220+0+28 +repage "$WORK/mapa-$1" &&
    [ "$(cuenta_color "mapa-$1" '#DE1C18' 12)" -gt 100 ]
}
_saluda_control() { [ "$(timeout 20 "$CLIENTE" init 2>/dev/null)" = 0 ] || { xdotool key --window "$W" Return; false; }; }
# The waypoint list's "Save as" (command 407 through external control):
# the chooser over the map (its title bar dark blue, as selector.png), the
# name $1 typed into its name box in place of the proposed one, and Return.
guarda_como() {
  timeout "$(resto)" "$CLIENTE" init exec 407 > "$WORK/exec" 2>&1 &
  PIDS="$PIDS $!"
  nombra_en_selector "$1"
}
# A save's chooser, the name $1 typed in place of the proposed one, Return.
nombra_en_selector() {
  espera "the chooser (see $WORK/selector.png)" _selector_guardar
  espera "a name proposed in the chooser's name box (see $WORK/selector.png)" _nombre_propuesto
  toca 128 98
  xdotool key --window "$W" ctrl+a
  for i in 1 2 3 4 5 6 7 8 9 10 11 12; do xdotool key --window "$W" BackSpace; done
  xdotool type --window "$W" --delay 20 "$1"
  xdotool key --window "$W" Return
}
_nombre_propuesto() { captura selector.png && [ "$(oscuros selector.png 130x12+62+91)" -gt 30 ]; }
_selector_guardar() {
  captura selector.png && [ "$(convert "$WORK/selector.png" -crop 190x14+20+48 +repage -fuzz 20% -fill white +opaque '#003C8B' -fill black -opaque '#003C8B' -format '%[fx:int((1-mean)*w*h+0.5)]' info:)" -gt 1000 ]
}

#!/bin/sh
# Speaks the five GPS state announcements in English ("_uk") and Spanish
# ("_es") into resources/symbols/sounds: 16-bit mono PCM WAV at 22050 Hz,
# what the sound thread plays. Needs espeak-ng and sox (Debian packages of
# the same names); no dither, so every run writes the same files. Run from
# the top of the tree; the WAVs are committed.
set -eu
out=resources/symbols/sounds
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
speak() {  # name voice text
  espeak-ng -v "$2" -s 150 -w "$tmp/$1.raw.wav" "$3"
  sox -D "$tmp/$1.raw.wav" -r 22050 -c 1 -b 16 -e signed-integer "$out/$1.wav" norm -3
}
speak posokgps_uk en-gb "Position found"
speak conngps_uk en-gb "GPS connected"
speak discgps_uk en-gb "GPS disconnected"
speak noposgps_uk en-gb "Position lost"
speak errorgps_uk en-gb "GPS connection error"
speak posokgps_es es "Posición encontrada"
speak conngps_es es "GPS conectado"
speak discgps_es es "GPS desconectado"
speak noposgps_es es "Posición perdida"
speak errorgps_es es "Error de conexión del GPS"

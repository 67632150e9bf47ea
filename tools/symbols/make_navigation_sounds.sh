#!/bin/sh
# Writes the spoken prompts of on-road guidance,
# resources/symbols/sounds/es/<name>.wav: English speech from espeak-ng
# (Debian package espeak-ng), converted by sox (Debian package sox) to
# 11025 Hz, 16-bit mono PCM with the silence at both ends trimmed (no
# dither, so that the files are the same on every run). The
# folder name is fixed by the program whatever the language.
#
# Usage: tools/symbols/make_navigation_sounds.sh [repository root]
set -e
root=${1:-$(dirname "$0")/../..}
out="$root/resources/symbols/sounds/es"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

say() {
  espeak-ng -v en -s 150 -w "$tmp/raw.wav" "$2"
  sox -D "$tmp/raw.wav" -r 11025 -c 1 -b 16 "$out/$1.wav" \
    silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse pad 0.05 0.05 norm -1
}

# Manoeuvres.
say Straight "Go straight on"
say BearRight "Bear right"
say TurnRight "Turn right"
say LnRight "Keep to the right lane"
say BearLeft "Bear left"
say TurnLeft "Turn left"
say LnLeft "Keep to the left lane"
say Arrive "You have reached your destination"
say then "then"
say enter_hw "Enter the motorway"
say MwExitRight "Take the motorway exit on the right"
say MwExitLeft "Take the motorway exit on the left"
say now_onroad "You are now on the road network"
say now_offroad "You are now leaving the road network"

# Roundabouts: the whole prompt per exit, and its two halves.
say RbCross "At the roundabout"
n=1
for ordinal in first second third fourth fifth sixth seventh eighth; do
  say "Roundpoint$n" "At the roundabout, take the $ordinal exit"
  say "RbExit$n" "take the $ordinal exit"
  n=$((n + 1))
done

# Distances.
say after "After"
for d in 50:fifty 80:eighty 100:"one hundred" 200:"two hundred" 300:"three hundred" 400:"four hundred" \
         500:"five hundred" 600:"six hundred" 700:"seven hundred" 800:"eight hundred"; do
  say "${d%%:*}" "${d#*:}"
done
say 1Km "one kilometre"
say 3Km "three kilometres"
say meters "metres"

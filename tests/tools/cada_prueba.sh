#!/bin/sh
# Runs each test of a program that the filter matches in a process of its
# own: tests of what a process does once (binding a library, filling a
# cache, the engine's or the program's start-up). Fails when the filter
# matches nothing or any test fails.
# Usage: cada_prueba.sh <test program> <gtest filter>
set -u
PROGRAMA=$1
FILTRO=$2
PRUEBAS=$("$PROGRAMA" --gtest_list_tests --gtest_filter="$FILTRO" | awk '/^[^ ]/ { s = $1 } /^  / { print s $1 }')
[ -n "$PRUEBAS" ] || { echo "no test matches $FILTRO"; exit 1; }
FALLOS=""
for t in $PRUEBAS; do
  "$PROGRAMA" --gtest_filter="$t" || FALLOS="$FALLOS $t"
done
[ -z "$FALLOS" ] || { echo "FAILED:$FALLOS"; exit 1; }

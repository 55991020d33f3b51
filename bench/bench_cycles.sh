#!/bin/sh
# Opens and closes one generated invoice 100 times in one program and prints
# the resident size after each tenth cycle (bench_cycles).
#
#   bench/bench_cycles.sh [PATH/TO/bench_cycles] [LINES] [CYCLES]
#
# Default program: build/bin/bench_cycles (a Release build: make build);
# default 10,000 line items, 100 cycles.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-"$here/../build/bin/bench_cycles"}
lines=${2:-10000}
cycles=${3:-100}
[ -x "$bin" ] || { echo "Programm nicht gefunden: $bin (erst: make build)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/geninvoice.py" "$lines" --syntax ubl -o "$work/rechnung.xml"
"$bin" "$work/rechnung.xml" "$cycles"

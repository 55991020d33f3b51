#!/bin/sh
# Times `tarvolinmesko-cli fields` against `xmllint --noout` on generated
# invoices of 10 / 1,000 / 10,000 / 100,000 line items, both in turns in the
# same run, and prints each target as a ratio beside its limit: start-up
# (10 lines) and throughput and peak memory (100,000 lines).
#
#   bench/bench_reader.sh [PATH/TO/tarvolinmesko-cli] [ubl|cii] [LINES...]
#
# Default program: build/bin/tarvolinmesko-cli (a Release build: make build).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-"$here/../build/bin/tarvolinmesko-cli"}
syntax=${2:-ubl}
[ $# -ge 2 ] && shift 2 || shift $#

[ -x "$cli" ] || { echo "Programm nicht gefunden: $cli (erst: make build)" >&2; exit 2; }
command -v xmllint >/dev/null || { echo "xmllint fehlt (Paket libxml2-utils)" >&2; exit 2; }
exec python3 "$here/paired.py" reader "$cli" "$syntax" "$@"

#!/bin/sh
# Times `tarvolinmesko-cli print` end to end (read, temporary tables, layout,
# PDF) against `fields` and `xmllint --noout` on generated invoices, all in
# turns in the same run, and prints each target as a ratio beside its limit
# (time against `fields` and peak memory against the file size at 100,000
# lines).
#
#   bench/bench_print.sh [PATH/TO/tarvolinmesko-cli] [ubl|cii] [LINES...]
#
# Default program: build/bin/tarvolinmesko-cli (a Release build: make build);
# default sizes 1,000, 10,000 and 100,000 line items.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-"$here/../build/bin/tarvolinmesko-cli"}
syntax=${2:-ubl}
[ $# -ge 2 ] && shift 2 || shift $#

[ -x "$cli" ] || { echo "Programm nicht gefunden: $cli (erst: make build)" >&2; exit 2; }
command -v xmllint >/dev/null || { echo "xmllint fehlt (Paket libxml2-utils)" >&2; exit 2; }
command -v pdfinfo >/dev/null || { echo "pdfinfo fehlt (Paket poppler-utils)" >&2; exit 2; }
exec python3 "$here/paired.py" print "$cli" "$syntax" "$@"

#!/bin/sh
# Times `tarvolinmesko-cli fields` on generated invoices of 1,000 / 10,000 /
# 100,000 line items and prints wall time, CPU time and peak memory of each
# run, so that growth with the number of lines can be read off.
#
#   bench/bench_reader.sh [PATH/TO/tarvolinmesko-cli] [ubl|cii] [LINES...]
#
# Default program: build/bin/tarvolinmesko-cli (a Release build: make build).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-"$here/../build/bin/tarvolinmesko-cli"}
syntax=${2:-ubl}
[ $# -ge 2 ] && shift 2 || shift $#
sizes=${*:-"1000 10000 100000"}

[ -x "$cli" ] || { echo "Programm nicht gefunden: $cli (erst: make build)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time fehlt (Paket time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-8s %9s %10s %9s %9s %11s %12s %s\n' lines xml_MB wall_s user_s sys_s peak_RSS_MB us_per_line result
for n in $sizes; do
    xml="$work/invoice-$n.xml"
    python3 "$here/geninvoice.py" "$n" --syntax "$syntax" -o "$xml"
    set +e
    /usr/bin/time -v -o "$work/time.txt" "$cli" fields "$xml" >"$work/out.json" 2>"$work/err.txt"
    rc=$?
    set -e
    result=$(python3 - "$work/out.json" "$n" "$rc" <<'PY'
import json, sys
path, n, rc = sys.argv[1], int(sys.argv[2]), sys.argv[3]
try:
    j = json.load(open(path, encoding="utf-8"))
except ValueError:
    print(f"exit {rc}, no JSON"); sys.exit()
if not j.get("ok"):
    print(f"refused: {j.get('er_detail')}"); sys.exit()
lines = len(j.get("lines", []))
print("ok" if lines == n and j.get("lines_error") is None else f"lines {lines}, error {j.get('lines_error')}")
PY
)
    awk -v n="$n" -v size="$(stat -c %s "$xml")" -v result="$result" -F': ' '
        /Elapsed \(wall clock\)/ { t = $2; m = split(t, p, ":"); wall = (m == 3) ? p[1] * 3600 + p[2] * 60 + p[3] : p[1] * 60 + p[2] }
        /User time/ { user = $2 }
        /System time/ { sys = $2 }
        /Maximum resident set size/ { rss = $2 }
        END { printf "%-8d %9.1f %10.2f %9.2f %9.2f %11.1f %12.2f %s\n", n, size / 1048576, wall, user, sys, rss / 1024, wall * 1e6 / n, result }
    ' "$work/time.txt"
done

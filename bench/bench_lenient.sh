#!/bin/sh
# The lenient reading against the strict one: `tarvolinmesko-cli fields` and
# `fields --lenient` on generated invoices of 1,000 / 10,000 / 100,000 line
# items, alternately, $RUNS times each (default 3). Prints wall time, CPU time
# and peak memory of the best run of each, then CPU time lenient / strict.
#
#   bench/bench_lenient.sh [PATH/TO/tarvolinmesko-cli] [ubl|cii] [LINES...]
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

runs=${RUNS:-3}

# One run: prints "wall user sys rss result" of `fields [--lenient]`.
measure() {
    n=$1
    xml=$2
    shift 2
    set +e
    /usr/bin/time -v -o "$work/time.txt" "$cli" fields "$@" "$xml" >"$work/out.json" 2>"$work/err.txt"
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
    awk -v result="$result" -F': ' '
        /Elapsed \(wall clock\)/ { t = $2; m = split(t, p, ":"); wall = (m == 3) ? p[1] * 3600 + p[2] * 60 + p[3] : p[1] * 60 + p[2] }
        /User time/ { user = $2 }
        /System time/ { sys = $2 }
        /Maximum resident set size/ { rss = $2 }
        END { printf "%.2f %.2f %.2f %.1f %s\n", wall, user, sys, rss / 1024, result }
    ' "$work/time.txt"
}

printf '%-8s %-8s %9s %10s %9s %9s %11s %12s %s\n' lines mode xml_MB wall_s user_s sys_s peak_RSS_MB us_per_line result
for n in $sizes; do
    xml="$work/invoice-$n.xml"
    python3 "$here/geninvoice.py" "$n" --syntax "$syntax" -o "$xml"
    : >"$work/strict.txt"
    : >"$work/lenient.txt"
    i=0
    while [ $i -lt "$runs" ]; do
        measure "$n" "$xml" >>"$work/strict.txt"
        measure "$n" "$xml" --lenient >>"$work/lenient.txt"
        i=$((i + 1))
    done
    for mode in strict lenient; do
        # the run with the least CPU time
        sort -n -k2 "$work/$mode.txt" | head -n 1 | awk -v n="$n" -v mode="$mode" -v size="$(stat -c %s "$xml")" '
            { r = $5; for (i = 6; i <= NF; ++i) r = r " " $i
              printf "%-8d %-8s %9.1f %10.2f %9.2f %9.2f %11.1f %12.2f %s\n", n, mode, size / 1048576, $1, $2, $3, $4, $1 * 1e6 / n, r }'
    done
    s=$(sort -n -k2 "$work/strict.txt" | head -n 1 | awk '{ print $2 + $3 }')
    l=$(sort -n -k2 "$work/lenient.txt" | head -n 1 | awk '{ print $2 + $3 }')
    awk -v n="$n" -v s="$s" -v l="$l" 'BEGIN { printf "%-8d lenient/strict CPU time: %.2f\n", n, (s > 0 ? l / s : 0) }'
done

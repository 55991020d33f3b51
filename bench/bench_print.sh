#!/bin/sh
# Times `tarvolinmesko-cli print` end to end (read, temporary tables, layout,
# PDF) on generated invoices and prints wall time, CPU time, peak memory,
# pages and PDF size of each run.
#
#   bench/bench_print.sh [PATH/TO/tarvolinmesko-cli] [ubl|cii] [LINES...]
#
# Default program: build/bin/tarvolinmesko-cli (a Release build: make build);
# default sizes 1,000 and 10,000 line items.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-"$here/../build/bin/tarvolinmesko-cli"}
syntax=${2:-ubl}
[ $# -ge 2 ] && shift 2 || shift $#
sizes=${*:-"1000 10000"}

[ -x "$cli" ] || { echo "Programm nicht gefunden: $cli (erst: make build)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time fehlt (Paket time)" >&2; exit 2; }
command -v pdfinfo >/dev/null || { echo "pdfinfo fehlt (Paket poppler-utils)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-8s %9s %10s %9s %9s %11s %7s %8s %12s %s\n' \
    lines xml_MB wall_s user_s sys_s peak_RSS_MB pages pdf_MB us_per_line result
for n in $sizes; do
    xml="$work/invoice-$n.xml"
    pdf="$work/invoice-$n.pdf"
    python3 "$here/geninvoice.py" "$n" --syntax "$syntax" -o "$xml"
    set +e
    /usr/bin/time -v -o "$work/time.txt" "$cli" print "$xml" --pdf "$pdf" 2>"$work/err.txt"
    rc=$?
    set -e
    if [ "$rc" -eq 0 ]; then
        result=ok
        pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
        size=$(stat -c %s "$pdf")
    else
        result="exit $rc: $(head -n 1 "$work/err.txt")"
        pages=0
        size=0
    fi
    awk -v n="$n" -v xsize="$(stat -c %s "$xml")" -v pages="$pages" -v psize="$size" -v result="$result" -F': ' '
        /Elapsed \(wall clock\)/ { t = $2; m = split(t, p, ":"); wall = (m == 3) ? p[1] * 3600 + p[2] * 60 + p[3] : p[1] * 60 + p[2] }
        /User time/ { user = $2 }
        /System time/ { sys = $2 }
        /Maximum resident set size/ { rss = $2 }
        END { printf "%-8d %9.1f %10.2f %9.2f %9.2f %11.1f %7d %8.1f %12.1f %s\n", n, xsize / 1048576, wall, user, sys, rss / 1024, pages, psize / 1048576, wall * 1e6 / n, result }
    ' "$work/time.txt"
done

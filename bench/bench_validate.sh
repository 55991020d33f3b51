#!/bin/sh
# Validation (schema stage included) against reading: `tarvolinmesko-cli fields`, `terms` and
# `validate` on generated invoices of 1,000 / 10,000 / 100,000 line items
# (best of $RUNS runs each, default 3): wall time and peak memory, and the
# ratios terms / fields and validate / fields measured in the same run, with
# the peak memory per byte of the file. Then `validate` over a whole folder in
# one call (default: the CII corpus) beside the official artefacts in one JVM,
# when Java and Saxon-HE are installed.
#
#   bench/bench_validate.sh [PATH/TO/tarvolinmesko-cli] [ubl|cii] [LINES...]
#   FOLDER=DIR bench/bench_validate.sh ...   the folder of the second part
#   FOLDER_ONLY=1 bench/bench_validate.sh ... only the folder part
#   SMALL_ONLY=1 bench/bench_validate.sh ... only the small invoices in a fresh process
#   SHARED=DIR bench/bench_validate.sh ...   the shared folder (corpus, official
#                                            artefacts; default ../shared beside the checkout)
#
# Default program: build/bin/tarvolinmesko-cli (a Release build: make build).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-"$here/../build/bin/tarvolinmesko-cli"}
syntax=${2:-ubl}
[ $# -ge 2 ] && shift 2 || shift $#
sizes=${*:-"1000 10000 100000"}
runs=${RUNS:-3}
shared=${SHARED:-"$here/../../shared"}
folder=${FOLDER:-"$shared/corpus/cii"}

[ -x "$cli" ] || { echo "Programm nicht gefunden: $cli (erst: make build)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time fehlt (Paket time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Best of $runs (or $2 … runs: `best N cmd …` when the first argument is a
# number): prints "wall_s peak_MB" of one command. The wall time is taken with
# nanoseconds around the run (time's own figure has 10 ms steps), the peak
# memory from time.
best() {
    n=$runs
    case $1 in [0-9]*) n=$1; shift ;; esac
    i=0
    bw=""
    bm=""
    while [ "$i" -lt "$n" ]; do
        s=$(date +%s%N)
        /usr/bin/time -f '%M' -o "$work/t.txt" "$@" >/dev/null 2>&1 || true
        e=$(date +%s%N)
        w=$(awk -v a="$s" -v b="$e" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
        # the last line: before it, time notes a non-zero exit (an invalid invoice)
        m=$(tail -n 1 "$work/t.txt")
        if [ -z "$bw" ] || awk "BEGIN{exit !($w < $bw)}"; then bw=$w; fi
        if [ -z "$bm" ] || [ "$m" -lt "$bm" ]; then bm=$m; fi
        i=$((i + 1))
    done
    echo "$bw $bm"
}

# One small invoice of each syntax in a fresh process: the whole call, the
# schema compiled on the way, against `fields` on the same file.
[ -n "${FOLDER_ONLY:-}" ] && sizes=""
[ -n "${FOLDER_ONLY:-}" ] || for small in ubl cii; do
    xml="$work/small-$small.xml"
    python3 "$here/geninvoice.py" 10 --syntax "$small" -o "$xml"
    set -- $(best 20 "$cli" fields "$xml") $(best 20 "$cli" validate "$xml")
    awk -v s="$small" -v fw="$1" -v vw="$3" 'BEGIN {
        printf "small %s invoice (10 lines), fresh process: fields %.4f s | validate %.4f s | %.1f× (goal: at most 0.1 s and 6×)\n", s, fw, vw, vw / fw }'
done

[ -n "${SMALL_ONLY:-}" ] && exit 0

[ -n "$sizes" ] && printf '%-7s %8s | %-17s | %-17s | %-17s | %-13s | %-13s | %s\n' lines file_MB "fields s / MB" "terms s / MB" \
    "validate s / MB" "terms/fields" "valid./fields" "peak/file (terms, validate)"
for n in $sizes; do
    xml="$work/invoice-$n.xml"
    python3 "$here/geninvoice.py" "$n" --syntax "$syntax" -o "$xml"
    size=$(stat -c %s "$xml")
    set -- $(best "$cli" fields "$xml") $(best "$cli" terms "$xml") $(best "$cli" validate "$xml")
    awk -v n="$n" -v size="$size" -v fw="$1" -v fm="$2" -v tw="$3" -v tm="$4" -v vw="$5" -v vm="$6" 'BEGIN {
        mb = size / 1048576
        printf "%-7d %8.1f | %7.2f / %7.1f | %7.2f / %7.1f | %7.2f / %7.1f | %4.1f× %4.1f×M | %4.1f× %4.1f×M | %.1f, %.1f\n",
            n, mb, fw, fm / 1024, tw, tm / 1024, vw, vm / 1024, tw / fw, tm / fm, vw / fw, vm / fm,
            tm * 1024 / size, vm * 1024 / size }'
done

# A whole folder in one call, beside the official artefacts in one JVM.
if [ -d "$folder" ]; then
    files=$(find "$folder" -maxdepth 1 -name '*.xml' | sort)
    count=$(echo "$files" | wc -l)
    set -- $(best 10 "$cli" validate $files)
    ours=$1
    saxon=/usr/share/java/Saxon-HE.jar
    xsl="$shared/validation/cen/EN16931-CII-validation.xslt"
    if command -v java >/dev/null && [ -f "$saxon" ] && [ -f "$xsl" ]; then
        mkdir -p "$work/src" "$work/out"
        for f in $files; do ln -s "$f" "$work/src/"; done
        start=$(date +%s.%N)
        java -jar "$saxon" -s:"$work/src" -xsl:"$xsl" -o:"$work/out" >/dev/null 2>&1 || true
        end=$(date +%s.%N)
        official=$(awk -v a="$start" -v b="$end" 'BEGIN{printf "%.2f", b - a}')
        awk -v c="$count" -v o="$ours" -v s="$official" 'BEGIN {
            printf "folder of %d files: validate %.3f s | official artefacts (Saxon, one JVM) %.2f s | %.1f× faster (goal: 50×)\n", c, o, s, s / o }'
    else
        echo "folder of $count files: validate $ours s (Java or Saxon-HE not installed: no comparison)"
    fi
fi

#!/usr/bin/env python3
"""Paired timing of our command-line tool against `xmllint --noout`.

Usage:
  paired.py reader CLI SYNTAX LINES...   `fields` against xmllint
  paired.py print CLI SYNTAX LINES...    `print` against `fields` and xmllint

Each size gets a generated invoice (geninvoice.py). The commands run in turns
(xmllint, fields[, print]) several times; the figures are medians of wall time
and the peak memory of each run. Every target is printed as a ratio beside its
limit, so that a slow machine or a busy one shifts both sides alike.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# (lines, what, limit): the ratios the program should keep.
READER_TARGETS = {10: [("time", 2.0)], 100000: [("time", 1.3), ("memory", 4.0)]}
PRINT_TARGETS = {100000: [("time", 2.5), ("memory", 4.0)]}


def run(cmd):
    """Wall seconds and peak resident MiB of one run; output discarded."""
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, ru = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    err = p.stderr.read().decode("utf-8", "replace").strip()
    p.stderr.close()
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        raise SystemExit(f"{' '.join(cmd)}: exit {p.returncode}: {err[:200]}")
    return wall, ru.ru_maxrss / 1024.0


def rounds(lines):
    return 21 if lines <= 1000 else 7 if lines <= 10000 else 3


def measure(cmds, n):
    """Runs the commands in turns n times; medians of time, maxima of memory."""
    times = {k: [] for k in cmds}
    peaks = {k: 0.0 for k in cmds}
    for _ in range(n):
        for k, cmd in cmds.items():
            w, m = run(cmd)
            times[k].append(w)
            peaks[k] = max(peaks[k], m)
    return {k: statistics.median(v) for k, v in times.items()}, peaks


def verdict(ratio, limit):
    return f"{ratio:6.2f} (Grenze {limit:.1f}) {'ok' if ratio <= limit else 'ÜBER'}"


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ("reader", "print"):
        print(__doc__, file=sys.stderr)
        return 2
    mode, cli, syntax = sys.argv[1:4]
    sizes = [int(s) for s in sys.argv[4:]] or ([10, 1000, 10000, 100000] if mode == "reader" else [1000, 10000, 100000])
    with tempfile.TemporaryDirectory() as work:
        if mode == "reader":
            print(f"{syntax}: fields gegen xmllint --noout (Median), Spitzenspeicher gegen Dateigröße")
            print(f"{'lines':>7} {'xml_MB':>8} {'xmllint_s':>10} {'fields_s':>9} {'fields_MB':>10}  Ziele")
        else:
            print(f"{syntax}: print gegen fields (Median), Spitzenspeicher gegen Dateigröße")
            print(f"{'lines':>7} {'xml_MB':>8} {'xmllint_s':>10} {'fields_s':>9} {'print_s':>8} {'print_MB':>9} {'pages':>6}  Ziele")
        for n in sizes:
            xml = os.path.join(work, f"invoice-{n}.xml")
            pdf = os.path.join(work, f"invoice-{n}.pdf")
            subprocess.run([sys.executable, os.path.join(HERE, "geninvoice.py"), str(n), "--syntax", syntax,
                            "-o", xml], check=True)
            size_mb = os.path.getsize(xml) / 1048576
            cmds = {"xmllint": ["xmllint", "--noout", xml], "fields": [cli, "fields", xml]}
            if mode == "print":
                cmds["print"] = [cli, "print", xml, "--pdf", pdf]
            t, m = measure(cmds, rounds(n))
            goals = []
            if mode == "reader":
                for what, limit in READER_TARGETS.get(n, []):
                    r = t["fields"] / t["xmllint"] if what == "time" else m["fields"] / size_mb
                    goals.append(f"{'Zeit fields/xmllint' if what == 'time' else 'Speicher/Datei'} {verdict(r, limit)}")
                print(f"{n:>7} {size_mb:>8.1f} {t['xmllint']:>10.3f} {t['fields']:>9.3f} {m['fields']:>10.1f}  "
                      + "; ".join(goals))
            else:
                pages = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
                pages = next((l.split()[1] for l in pages.splitlines() if l.startswith("Pages:")), "?")
                for what, limit in PRINT_TARGETS.get(n, []):
                    r = t["print"] / t["fields"] if what == "time" else m["print"] / size_mb
                    goals.append(f"{'Zeit print/fields' if what == 'time' else 'Speicher/Datei'} {verdict(r, limit)}")
                print(f"{n:>7} {size_mb:>8.1f} {t['xmllint']:>10.3f} {t['fields']:>9.3f} {t['print']:>8.3f} "
                      f"{m['print']:>9.1f} {pages:>6}  " + "; ".join(goals))
            sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())

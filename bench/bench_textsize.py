#!/usr/bin/env python3
"""Pathological texts in an otherwise small invoice: the time of every command
that converts or shows the file's texts, each against `fields` on the same
file, measured in turns in the same run.

Usage:
  bench_textsize.py CLI [CASE...]     (default: every case below)

When bench_terms stands beside CLI (a build with the viewer), the "Alle
Angaben" tab is measured too: from showing it to its rows in an offscreen view
window (the window's own open not counted), and the longest the window's event
loop waited meanwhile (stall_ms: the window stays responsive while the terms
are read beside it). The tab shows only invoices the strict read takes.

Every command reads leniently (`--lenient`), so that a text the strict read
refuses is still converted; a refusal (exit 1) counts as a finished run. The
figures are medians of wall time; each ratio is printed beside its limit where
the command must stay linear in its text (the leading zeros), with "Zuwachs":
the time the text adds to the command against what it adds to `fields`, both
less their time on the unchanged example (the first row: the start of each
program, of the print helper, of the window's tab).
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples", "rechnung-ubl.xml")
MB = 1024 * 1024

# The commands measured against `fields`; a further command is one more line.
COMMANDS = [
    ("terms", lambda cli, xml, out: [cli, "terms", "--lenient", xml]),
    ("print_all", lambda cli, xml, out: [cli, "print", "--lenient", "--all", xml, "--pdf", out]),
    ("validate", lambda cli, xml, out: [cli, "validate", xml]),
]

# Ratio limits against `fields` (the leading-zero amounts must not cost more than the read).
LIMITS = {"zeros": 2.0}
# Cases measured against `fields` on a plain file of the same size (the
# example with a note as long as what the case adds), with their limit: an
# element with 100,000 attributes is refused no slower than a plain file is read.
PLAIN_LIMITS = {"attrs": 2.0}


def amount(text):
    return ("PayableAmount", '<cbc:PayableAmount currencyID="EUR">298.94</cbc:PayableAmount>',
            '<cbc:PayableAmount currencyID="EUR">' + text + "</cbc:PayableAmount>")


def note(size):
    # blank lines first (a shown value drops them), then many short lines
    blank = "\n" * (size // 2)
    line = "Zeile mit Text\n"
    return ("Note", "<cbc:Note>Vielen Dank für Ihren Auftrag.</cbc:Note>",
            "<cbc:Note>" + blank + line * ((size - len(blank)) // len(line)) + "</cbc:Note>")


def attributes(n):
    attrs = "".join(f' a{i}="{i}"' for i in range(n))
    return ("attributes", '<cbc:PayableAmount currencyID="EUR">',
            '<cbc:PayableAmount currencyID="EUR"' + attrs + ">")


def cases():
    out = [("example", ("", "", ""))]  # the fixed costs: start of each program, the window, the tab
    for label, size in (("1MB", MB), ("10MB", 10 * MB)):
        out.append((f"zeros-{label}", amount("0" * size + "1")))
        out.append((f"fraction-{label}", amount("1." + "5" * size)))
        out.append((f"intdigits-{label}", amount("9" * size + ".00")))
    out.append(("name-10MB", ("RegistrationName",
                              "<cbc:RegistrationName>Bürobedarf Schmitz GmbH</cbc:RegistrationName>",
                              "<cbc:RegistrationName>" + "Schmitz" * (10 * MB // 7) + "</cbc:RegistrationName>")))
    out.append(("note-10MB", note(10 * MB)))
    out.append(("attrs-100000", attributes(100000)))
    return out


def run(cmd):
    t0 = time.perf_counter()
    p = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = time.perf_counter() - t0
    if p.returncode not in (0, 1):
        raise SystemExit(f"{' '.join(cmd)}: exit {p.returncode}: {p.stderr.decode('utf-8', 'replace')[:200]}")
    return wall


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    cli = sys.argv[1]
    wanted = set(sys.argv[2:])
    xml = open(EXAMPLE, encoding="utf-8").read()
    names = [n for n, _ in COMMANDS]
    terms_bench = os.path.join(os.path.dirname(os.path.abspath(cli)), "bench_terms")
    tabhead = f" {'tab_s':>7} {'/fields':>8} {'stall_ms':>9}" if os.access(terms_bench, os.X_OK) else ""
    print("Pathologische Texte: Median der Wandzeit, Verhältnis gegen fields --lenient auf derselben Datei")
    print(f"{'case':<16} {'xml_MB':>7} {'fields_s':>9} " + " ".join(f"{n + '_s':>11} {'/fields':>8}" for n in names)
          + tabhead + "  Ziele")
    base = None
    with tempfile.TemporaryDirectory() as work:
        for name, (_, old, new) in cases():
            if wanted and name not in wanted:
                continue
            path = os.path.join(work, name + ".xml")
            assert old in xml
            with open(path, "w", encoding="utf-8") as f:
                f.write(xml.replace(old, new, 1) if old else xml)
            pdf = os.path.join(work, name + ".pdf")
            cmds = {"fields": [cli, "fields", "--lenient", path]}
            for n, make in COMMANDS:
                cmds[n] = make(cli, path, pdf)
            times = {k: [] for k in cmds}
            for _ in range(3):
                for k, cmd in cmds.items():
                    times[k].append(run(cmd))
            t = {k: statistics.median(v) for k, v in times.items()}
            plain_limit = PLAIN_LIMITS.get(name.split("-")[0])
            if plain_limit:
                plain = os.path.join(work, name + "-plain.xml")
                pad = os.path.getsize(path) - len(xml.encode("utf-8"))
                with open(plain, "w", encoding="utf-8") as f:
                    f.write(xml.replace("<cbc:Note>", "<cbc:Note>" + "x" * max(0, pad), 1))
                t["plain"] = statistics.median([run([cli, "fields", "--lenient", plain]) for _ in range(3)])
                os.remove(plain)
            tab = stall = None
            if os.access(terms_bench, os.X_OK):
                tabs, stalls = [], []
                for _ in range(3):
                    out = subprocess.run([terms_bench, "--tab", path], capture_output=True, text=True).stdout.split()
                    if len(out) >= 5 and out[2] != "-":
                        tabs.append(float(out[2]))
                        stalls.append(float(out[4]))
                if tabs:
                    tab, stall = statistics.median(tabs), max(stalls)
            goals = []
            if name == "example":
                base = dict(t, tab=tab)
            limit = LIMITS.get(name.split("-")[0])
            if limit:
                for n in names + (["tab"] if tab is not None else []):
                    v = tab if n == "tab" else t[n]
                    r = v / t["fields"]
                    goals.append(f"{n}/fields {r:.2f} (Grenze {limit:.1f}) {'ok' if r <= limit else 'ÜBER'}")
                    # what the text adds, beyond the fixed costs the example shows
                    if base and base.get(n) is not None and t["fields"] > base["fields"]:
                        g = max(0.0, v - base[n]) / (t["fields"] - base["fields"])
                        goals.append(f"Zuwachs {g:.2f}")
            if plain_limit:
                for n in ["fields"] + names:
                    r = t[n] / t["plain"]
                    goals.append(f"{n}/fields(gleich groß) {r:.2f} (Grenze {plain_limit:.1f}) "
                                 f"{'ok' if r <= plain_limit else 'ÜBER'}")
            tabcols = (f" {tab:>7.3f} {tab / t['fields']:>8.2f} {stall:>9.0f}" if tab is not None
                       else f" {'-':>7} {'-':>8} {'-':>9}") if os.access(terms_bench, os.X_OK) else ""
            print(f"{name:<16} {os.path.getsize(path) / MB:>7.1f} {t['fields']:>9.3f} "
                  + " ".join(f"{t[n]:>11.3f} {t[n] / t['fields']:>8.2f}" for n in names) + tabcols + "  "
                  + "; ".join(goals))
            sys.stdout.flush()
            os.remove(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The "Eingang" of a folder of generated invoices against `validate --json`.

Usage: bench_eingang.py [CLI] [--count N] [--rounds R]

Writes N invoices (1,000 unless said) of corpus size (1 to 20 line items,
UBL and CII in turns, made by geninvoice.py) into a temporary folder, then
runs build/bin/bench_eingang on it, which times `validate --json`, `list`
and the window over the folder in turns and prints the ratios.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import geninvoice  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("cli", nargs="?", default=os.path.join(HERE, "..", "build", "bin", "tarvolinmesko-cli"))
    ap.add_argument("--count", type=int, default=1000)
    ap.add_argument("--rounds", type=int, default=3)
    args = ap.parse_args()
    bench = os.path.join(os.path.dirname(os.path.abspath(args.cli)), "bench_eingang")
    with tempfile.TemporaryDirectory(prefix="tarvo-eingang-") as folder:
        for i in range(args.count):
            syntax = "ubl" if i % 2 == 0 else "cii"
            with open(os.path.join(folder, f"rechnung-{i:05d}.xml"), "w", encoding="utf-8", newline="\n") as out:
                (geninvoice.write_ubl if syntax == "ubl" else geninvoice.write_cii)(1 + i % 20, out)
        sys.stdout.flush()
        return subprocess.call([bench, args.cli, folder, str(args.rounds)])


if __name__ == "__main__":
    sys.exit(main())

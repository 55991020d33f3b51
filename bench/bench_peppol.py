#!/usr/bin/python3
"""The cost of the Peppol BIS 3.0 rules: `tarvolinmesko-cli validate` over many files in one call, with the
Peppol rules on and switched off (TARVOLINMESKO_PEPPOL=off), in turns, in the same run.

  bench/bench_peppol.py [PATH/TO/tarvolinmesko-cli] [RUNS]

Two sets of files: the Peppol examples with the whole corpus (ubl, cii, other) as they are, where only the
invoices naming Peppol BIS get its rules; and the Peppol examples with a copy of every corpus invoice given
the Peppol identifiers (as scripts/xdiff --peppol makes them), where all do. Prints the median wall time of
each side and the ratio on/off beside its limit (1.3). Default program: build/bin/tarvolinmesko-cli (make build).
"""
import importlib.machinery, types
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, '..'))
SHARED = os.environ.get('XDIFF_SHARED', os.path.normpath(os.path.join(REPO, '..', '..', 'shared')))
if not os.path.isdir(SHARED):
    SHARED = '/work/shared'
LIMIT = 1.3


def xdiff():
    # scripts/xdiff has no .py ending: loaded by its path as a module
    loader = importlib.machinery.SourceFileLoader('xdiff', os.path.join(REPO, 'scripts', 'xdiff'))
    mod = types.ModuleType('xdiff')
    mod.__file__ = loader.path
    loader.exec_module(mod)
    return mod


def run(cli, files, off):
    env = dict(os.environ, LC_ALL='C')
    if off:
        env['TARVOLINMESKO_PEPPOL'] = 'off'
    t0 = time.perf_counter()
    subprocess.run([cli, 'validate'] + files, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    return time.perf_counter() - t0


def main():
    cli = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, 'build', 'bin', 'tarvolinmesko-cli')
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    if not os.access(cli, os.X_OK):
        sys.exit('Programm nicht gefunden: %s (erst: make build)' % cli)
    examples = os.path.join(SHARED, 'validation', 'peppol', 'examples')
    ex = sorted(os.path.join(examples, f) for f in os.listdir(examples) if f.endswith('.xml'))
    corpus = []
    for sub in ('ubl', 'cii', 'other'):
        d = os.path.join(SHARED, 'corpus', sub)
        corpus += sorted(os.path.join(d, f) for f in os.listdir(d) if f.lower().endswith('.xml'))
    x = xdiff()
    with tempfile.TemporaryDirectory() as tmp:
        copies = []
        for name, kind, data in x.find_seeds(SHARED, None, True):
            if name.startswith('peppol-examples/'):
                continue
            p = os.path.join(tmp, '%04d.xml' % len(copies))
            with open(p, 'wb') as f:
                f.write(data)
            copies.append(p)
        sets = [('examples + corpus (%d files)' % (len(ex) + len(corpus)), ex + corpus),
                ('examples + Peppol copies of the corpus (%d files)' % (len(ex) + len(copies)), ex + copies)]
        for label, files in sets:
            on, off = [], []
            run(cli, files, False)  # warm the file cache
            for _ in range(runs):
                off.append(run(cli, files, True))
                on.append(run(cli, files, False))
            a, b = statistics.median(on), statistics.median(off)
            ratio = a / b if b > 0 else float('inf')
            print('%s: Peppol rules on %.3f s, off %.3f s (median of %d) | on/off %.2f× (limit %.1f×) %s' % (
                label, a, b, runs, ratio, LIMIT, 'ok' if ratio <= LIMIT else 'ZU LANGSAM'))


if __name__ == '__main__':
    main()

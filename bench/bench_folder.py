#!/usr/bin/env python3
"""`validate` over a whole folder in one call: files per second.

    bench/bench_folder.py [PATH/TO/tarvolinmesko-cli] [FOLDER]

Default program build/bin/tarvolinmesko-cli (a Release build: make build),
default folder ../shared/corpus. Best of $RUNS runs (default 3). When Java and
Saxon-HE are installed, the official EN 16931 artefacts (the CEN XSLT) run
over the same folder's UBL and CII files, one JVM per syntax (each has its own
stylesheet), and the ratio of the two rates is printed; the artefacts read no
PDFs, so their rate counts the XML files they were given.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
cli = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'build', 'bin', 'tarvolinmesko-cli')
folder = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, '..', '..', 'shared', 'corpus')
runs = int(os.environ.get('RUNS', '3'))
saxon = '/usr/share/java/Saxon-HE.jar'
xsl = {s: os.path.join(here, '..', '..', 'shared', 'validation', 'cen', 'EN16931-%s-validation.xslt' % s)
       for s in ('UBL', 'CII')}

if not os.access(cli, os.X_OK):
    sys.exit('Programm nicht gefunden: %s (erst: make build)' % cli)

best, summary = None, None
for _ in range(runs):
    t = time.time()
    out = subprocess.run([cli, 'validate', '--json', folder], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    s = time.time() - t
    best = s if best is None else min(best, s)
    summary = json.loads(out.decode('utf-8', 'replace').splitlines()[-1])['summary']
ours = summary['checked'] / best
print('validate %s: %d files (%d valid, %d invalid, %d unreadable, %d skipped) in %.2f s: %.1f files/s'
      % (folder, summary['checked'], summary['valid'], summary['invalid'], summary['unreadable'],
         summary['skipped'], best, ours))

if not (shutil.which('java') and os.path.exists(saxon) and all(os.path.exists(p) for p in xsl.values())):
    print('official artefacts: Java or Saxon-HE not installed, no comparison')
    sys.exit(0)

ROOT = re.compile(rb'<(?:[\w.-]+:)?(Invoice|CreditNote|CrossIndustryInvoice)[\s>/]')
groups = {'UBL': [], 'CII': []}
for d, _, names in os.walk(folder):
    for n in sorted(names):
        if not n.lower().endswith('.xml'):
            continue
        p = os.path.join(d, n)
        with open(p, 'rb') as f:
            m = ROOT.search(f.read(8192))
        if m:
            groups['CII' if m.group(1) == b'CrossIndustryInvoice' else 'UBL'].append(p)
seconds, count = 0.0, 0
for syn, files in groups.items():
    if not files:
        continue
    src, dst = tempfile.mkdtemp(), tempfile.mkdtemp()
    try:
        for k, p in enumerate(files):
            os.symlink(os.path.abspath(p), os.path.join(src, '%05d.xml' % k))
        t = time.time()
        subprocess.run(['java', '-jar', saxon, '-s:' + src, '-xsl:' + xsl[syn], '-o:' + dst],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        seconds += time.time() - t
        count += len(files)
    finally:
        shutil.rmtree(src)
        shutil.rmtree(dst)
official = count / seconds
print('official EN 16931 artefacts (Saxon-HE, one JVM per syntax): %d XML files in %.2f s: %.1f files/s'
      % (count, seconds, official))
print('validate / official: %.1f× the files per second' % (ours / official))

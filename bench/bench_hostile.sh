#!/bin/sh
# Hostile and very large invoice files through the whole read (bench_hostile):
# time and peak memory of each, so that both are seen to stay bounded.
#   bench/bench_hostile.sh [BUILD_DIR]      (default: build, a Release build)
# Files: an entity-expansion bomb, 10,000-deep nesting, a 1 GiB sparse file
# (declared size, no disk used), and UBL invoices whose embedded PDF is about
# 60 and 180 MB of Base64 text. Peak memory includes the base_MiB of the
# program before the read.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
prog="$build/bin/bench_hostile"
[ -x "$prog" ] || { echo "Programm nicht gefunden: $prog (erst: cmake --build $build --target bench_hostile)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$here/../examples/rechnung-ubl.xml" "$work" <<'PY'
import base64, os, sys
example, work = sys.argv[1], sys.argv[2]
xml = open(example, encoding="utf-8").read()
head, tail = xml.split("<cac:AccountingSupplierParty>", 1)

def attachment(mib):
    raw = os.urandom(mib * 1024 * 1024 * 3 // 4)
    b64 = base64.encodebytes(raw).decode()  # lines of 76 characters
    return ('<cac:AdditionalDocumentReference><cbc:ID>1</cbc:ID><cac:Attachment>'
            '<cbc:EmbeddedDocumentBinaryObject mimeCode="application/pdf" filename="gross.pdf">'
            + b64 + '</cbc:EmbeddedDocumentBinaryObject></cac:Attachment></cac:AdditionalDocumentReference>')

def write(name, text):
    with open(os.path.join(work, name), "w", encoding="utf-8") as f:
        f.write(text)

decl = "<!DOCTYPE ubl:Invoice [<!ENTITY a0 '" + "x" * 32 + "'>"
for i in range(1, 16):
    decl += "<!ENTITY a%d '%s'>" % (i, ("&a%d;" % (i - 1)) * 10)
bomb = xml.replace("<ubl:Invoice ", decl + "]>\n<ubl:Invoice ", 1).replace(
    "<cbc:Note>Vielen Dank für Ihren Auftrag.</cbc:Note>", "<cbc:Note>&a15;</cbc:Note>", 1)
write("entity-bomb.xml", bomb)
write("deep-10000.xml", xml.replace("<cbc:Note>Vielen Dank für Ihren Auftrag.</cbc:Note>",
                                    "<cbc:Note>" + "<cbc:X>" * 10000 + "</cbc:X>" * 10000 + "</cbc:Note>", 1))
write("pdf-60MB.xml", head + attachment(60) + "<cac:AccountingSupplierParty>" + tail)
write("pdf-180MB.xml", head + attachment(180) + "<cac:AccountingSupplierParty>" + tail)
sparse = os.path.join(work, "sparse-1GiB.xml")
write("sparse-1GiB.xml", head + '<cac:AdditionalDocumentReference><cbc:ID>1</cbc:ID><cac:Attachment>'
      '<cbc:EmbeddedDocumentBinaryObject mimeCode="application/pdf" filename="gross.pdf">JVBERi0x')
os.truncate(sparse, 1024 ** 3)
write("example.xml", xml)
PY

cd "$work"
"$prog" example.xml entity-bomb.xml deep-10000.xml sparse-1GiB.xml pdf-60MB.xml pdf-180MB.xml

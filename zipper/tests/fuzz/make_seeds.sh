#!/usr/bin/env bash
# Writes the zip fuzz target's seed corpus: small archives as Python's
# zipfile, Info-ZIP's zip and 7-Zip write them (every method the service
# reads, an empty archive, folders, names in folders). Run from anywhere;
# the archives land in corpus/ beside this script. The replay test reads
# them; the fuzzer starts from them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$here/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/lib"
printf 'pad track via net GND VCC\n%.0s' 1 2 3 4 5 6 > "$work/a.txt"
printf 'R12 C7 U3\n' > "$work/lib/b.txt"
: > "$work/empty.txt"

python3 - "$out" "$work" <<'PY'
import os, sys, zipfile
out, work = sys.argv[1], sys.argv[2]
a = open(os.path.join(work, "a.txt"), "rb").read()
for method, name in [(zipfile.ZIP_STORED, "stored"), (zipfile.ZIP_DEFLATED, "deflated"),
                     (zipfile.ZIP_BZIP2, "bzip2"), (zipfile.ZIP_LZMA, "lzma")]:
    with zipfile.ZipFile(os.path.join(out, "python-" + name + ".zip"), "w", method) as z:
        z.writestr("a.txt", a)
        z.writestr("lib/b.txt", b"R12 C7 U3\n")
with zipfile.ZipFile(os.path.join(out, "python-empty.zip"), "w") as z:
    pass
with zipfile.ZipFile(os.path.join(out, "python-folder.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("lib/", b"")
    z.writestr("lib/a.txt", a)
    z.writestr("a.txt", b"")
PY

cd "$work"
rm -f "$out"/infozip-*.zip "$out"/7zip-*.zip
zip -q -X -9 "$out/infozip-deflated.zip" a.txt lib/b.txt
zip -q -X -0 "$out/infozip-stored.zip" a.txt empty.txt
zip -q -r "$out/infozip-folder.zip" lib a.txt
sevenzip=$(command -v 7zz || command -v 7z)
for method in Deflate LZMA BZip2 Copy; do
  "$sevenzip" a -bd -bso0 -tzip -mm=$method "$out/7zip-$(echo $method | tr A-Z a-z).zip" a.txt lib/b.txt
done

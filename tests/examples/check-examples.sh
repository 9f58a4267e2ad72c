#!/usr/bin/env bash
# Checks that the committed examples are what the built program makes of
# examples/sample.rtf, and that the README's decode and compress examples
# print and write what the README shows.
#   tests/examples/check-examples.sh path/to/rtfqdoc
set -euo pipefail
rtfqdoc=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The dates come from the input file, so they are left out of the comparison
# (header bytes 36 to 43: creation and modification dates).
without_dates() { head -c 36 "$1"; tail -c +45 "$1"; }

cp "$top/examples/sample.rtf" .
"$rtfqdoc" -pp sample.rtf sample.pdb "Quillon sample"
cmp <(without_dates sample.pdb) <(without_dates "$top/examples/sample.pdb") ||
  { echo "examples/sample.pdb drifted: regenerate it with rtfqdoc -pp examples/sample.rtf examples/sample.pdb \"Quillon sample\""; exit 1; }
"$rtfqdoc" -d "$top/examples/sample.pdb" decoded.rtf
cmp decoded.rtf "$top/examples/sample-decoded.rtf" ||
  { echo "examples/sample-decoded.rtf drifted: regenerate it with rtfqdoc -d examples/sample.pdb examples/sample-decoded.rtf"; exit 1; }

# The README's decode example, and the RTF it shows.
printf 'First line of a plain text.\nSecond line.\n' > note.txt
txt2pdbdoc -c Note note.txt note.pdb
"$rtfqdoc" -d note.pdb note.rtf
awk '/^\$ cat note.rtf$/ {on = 1; next} on && /^```$/ {exit} on' "$top/README.md" > expected.rtf
cmp note.rtf expected.rtf || { echo "README's decode example differs from what rtfqdoc writes"; diff note.rtf expected.rtf; exit 1; }

# The README's compress example: 151 bytes before, 147 after.
before=$(wc -c < note.pdb)
"$rtfqdoc" -c note.pdb
after=$(wc -c < note.pdb)
grep -q -- " $before Dec" "$top/README.md" && grep -q -- " $after Dec" "$top/README.md" ||
  { echo "README's compress example shows other sizes than $before and $after"; exit 1; }
echo "examples and README examples match"

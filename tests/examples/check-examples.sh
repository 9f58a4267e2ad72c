#!/usr/bin/env bash
# Checks that the committed examples are what the built program makes of
# examples/sample.rtf, and that the README's decode and compress examples
# print and write what the README shows.
#   tests/examples/check-examples.sh path/to/rtfqdoc
set -euo pipefail
# The README's examples start from a text database that txt2pdbdoc writes:
# without it, status 77 tells ctest the check was skipped.
command -v txt2pdbdoc >/dev/null 2>&1 ||
  { echo "skipped: needs txt2pdbdoc (Debian package txt2pdbdoc)"; exit 77; }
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
# The README's recipes for other formats and many files, run as they stand
# with the built rtfqdoc first on PATH. LibreOffice keeps its profile under
# HOME, so it gets a throwaway one.
readme_block() {  # the Nth sh block of the README's section on other formats
  awk -v want="$1" '/^## / {on = ($0 == "## Other formats and many files")}
    on && /^```sh$/ {n++; if (n == want) {inside = 1; next}}
    inside && /^```$/ {exit} inside' "$top/README.md"
}
run_recipe() {  # run_recipe N: runs block N and fails when it does
  local recipe
  recipe=$(readme_block "$1")
  [ -n "$recipe" ] || { echo "README has no recipe $1 for other formats and many files"; exit 1; }
  (cd "$work/recipes" && PATH="$(dirname "$rtfqdoc"):$PATH" HOME="$work/home" sh -e -c "$recipe") ||
    { echo "README recipe $1 failed:"; echo "$recipe"; exit 1; }
}
# The text of a rich document, decoded back to RTF, without markup.
has_text() {  # has_text FILE.pdb TEXT
  "$rtfqdoc" -d "$1" "$work/check.rtf" && tr -d '\n' < "$work/check.rtf" | grep -q -- "$2" ||
    { echo "$1 does not hold \"$2\""; exit 1; }
}
mkdir -p "$work/recipes" "$work/home"
cd "$work/recipes"
printf '<html><body><h1>Page</h1><p>Some <b>bold</b> web text.</p></body></html>\n' > page.html
if command -v soffice >/dev/null 2>&1; then
  HOME="$work/home" soffice --headless --convert-to docx --outdir fixtures "$top/examples/sample.rtf" >/dev/null 2>&1
  HOME="$work/home" soffice --headless --convert-to odt --outdir fixtures "$top/examples/sample.rtf" >/dev/null 2>&1
  mv fixtures/sample.docx report.docx && mv fixtures/sample.odt notes.odt
  run_recipe 1
  has_text report.pdb "Quillon sample document"
  [ -s notes.rtf ] && [ -s page.rtf ] || { echo "the LibreOffice recipe wrote no RTF for notes.odt or page.html"; exit 1; }
  rm -f ./*.rtf ./*.pdb
  if command -v pandoc >/dev/null 2>&1; then
    run_recipe 2
    has_text page.pdb "web text"
    [ -s report.rtf ] && [ -s notes.rtf ] || { echo "the pandoc recipe wrote no RTF for report.docx or notes.odt"; exit 1; }
  else
    echo "skipped the README's pandoc recipe: needs pandoc"
  fi
else
  echo "skipped the README's LibreOffice and pandoc recipes: needs LibreOffice (soffice)"
fi

# A folder with a subfolder and names with spaces.
mkdir -p "books/Short stories"
cp "$top/examples/sample.rtf" "books/Short stories/The garden party.rtf"
printf '{\\rtf1\\ansi Second book\\par}' > books/second.rtf
run_recipe 3
[ "$(head -c 16 "books/Short stories/The garden party.pdb")" = "The garden party" ] ||
  { echo "the folder recipe did not name the document after its file"; exit 1; }
has_text "books/Short stories/The garden party.pdb" "Quillon sample document"
has_text books/second.pdb "Second book"
run_recipe 4
grep -q "Second book" decoded/books/second.rtf && grep -q "Quillon sample document" "decoded/books/Short stories/The garden party.rtf" ||
  { echo "the folder decode recipe did not write the decoded tree"; exit 1; }
echo "examples and README examples match"

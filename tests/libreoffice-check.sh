#!/usr/bin/env bash
# Holds decoded RTF against a real RTF reader: each RTF file is converted to a
# rich document and decoded back to RTF, and LibreOffice must open that RTF
# and find the rich document's text, paragraph for paragraph.
#
#   tests/libreoffice-check.sh BUILD_DIR [RTF file...]
#
# Without files it checks a handful of files of the corpus in
# RTFQDOC_CORPUS (by default ../shared/corpus beside the checkout), and skips
# with a message when there is none. BUILD_DIR holds the built rtfqdoc and
# tests/richdoc_text. LibreOffice (Debian package libreoffice-writer-nogui)
# is installed when soffice is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: tests/libreoffice-check.sh BUILD_DIR [RTF file...]}" && pwd)
shift
corpus=${RTFQDOC_CORPUS:-$root/../shared/corpus}/rtf

files=("$@")
if [ ${#files[@]} -eq 0 ] && [ ! -d "$corpus" ]; then
  echo "LibreOffice check skipped: no corpus at $corpus (set RTFQDOC_CORPUS)"
  exit 0
fi
if [ ${#files[@]} -eq 0 ]; then
  for name in generated/formatting.soffice.rtf generated/paragraphs.pandoc.rtf generated/lists.soffice.rtf \
              generated/document.soffice.rtf generated/features.pandoc.rtf \
              thirdparty/LibreOffice_core/rtfimport__fdo85889-mac.rtf \
              thirdparty/erdomke_RtfPipe/rtf2xml__char_upper_ranges_hex.rtf \
              thirdparty/apache_tika/testRTFListMicrosoftWord.rtf; do
    files+=("$corpus/$name")
  done
fi

if ! command -v soffice >/dev/null 2>&1; then
  echo "== installing libreoffice-writer-nogui"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq -o DPkg::Lock::Timeout=600 >/dev/null
  apt-get install -y -qq -o DPkg::Lock::Timeout=600 libreoffice-writer-nogui >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/found"

for i in "${!files[@]}"; do
  "$build/rtfqdoc" "${files[$i]}" "$work/$i.pdb" "LibreOffice check"
  "$build/rtfqdoc" -d "$work/$i.pdb" "$work/$i.rtf"
  "$build/tests/richdoc_text" "$work/$i.pdb" | iconv -f CP1252 -t UTF-8 > "$work/$i.expected"
done

# One LibreOffice start for all files, with a throwaway profile.
soffice --headless --norestore "-env:UserInstallation=file://$work/profile" \
  --convert-to 'txt:Text (encoded):UTF8' --outdir "$work/found" "$work"/*.rtf >/dev/null 2>&1

failures=0
for i in "${!files[@]}"; do
  found="$work/found/$i.txt"
  if [ ! -f "$found" ]; then
    echo "FAIL ${files[$i]}: LibreOffice did not open the decoded RTF"
    failures=$((failures + 1))
    continue
  fi
  # LibreOffice starts with a byte order mark and writes a run of spaces as
  # six-per-em spaces (U+2006) each followed by a space.
  sed -e '1s/^\xef\xbb\xbf//' -e 's/\xe2\x80\x86//g' "$found" > "$work/$i.found"
  # The closing " }" of the RTF reads as one more space in the last paragraph.
  sed '$s/$/ /' "$work/$i.expected" > "$work/$i.expected-closing-space"
  if cmp -s "$work/$i.expected" "$work/$i.found" || cmp -s "$work/$i.expected-closing-space" "$work/$i.found"; then
    echo "ok   ${files[$i]}"
  else
    echo "FAIL ${files[$i]}: LibreOffice finds other text"
    diff "$work/$i.expected" "$work/$i.found" | head -20 || true
    failures=$((failures + 1))
  fi
done

echo "LibreOffice check: ${#files[@]} files, $failures failed"
[ "$failures" -eq 0 ]

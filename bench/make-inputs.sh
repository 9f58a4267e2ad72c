#!/usr/bin/env bash
# Generates the benchmark inputs into a scratch folder outside the repository
# (default /tmp/rtfqdoc-bench, or $RTFQDOC_BENCH_DIR, or the first argument).
# Files that already exist are kept; --force makes everything again.
#
#   text/{prose,source,random,repetitive}.txt   4 MB each, plain text
#   text/<kind>.pdb                             the same, as compressed PalmDOC (txt2pdbdoc)
#   text/prose-{1,2,10,60}mb.{txt,pdb}          prose at four sizes for scaling runs
#   rtf/lo-{1,2,10,60}mb.rtf                    written by LibreOffice from styled HTML
#                                               (headings, bold, italic, underline, fonts,
#                                               colours, alignment, quotes and accents)
#   rtf/pandoc-2mb.rtf                          written by pandoc from styled Markdown
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
force=0
if [ "${1:-}" = --force ]; then force=1; shift; fi
dir=${1:-${RTFQDOC_BENCH_DIR:-/tmp/rtfqdoc-bench}}
mkdir -p "$dir/text" "$dir/rtf" "$dir/work"

source "$here/common.sh"
need perl:perl txt2pdbdoc:txt2pdbdoc soffice:libreoffice-writer-nogui pandoc:pandoc

fresh() { [ "$force" = 1 ] || [ ! -s "$1" ]; }
MB=1000000

for kind in prose source random repetitive; do
  if fresh "$dir/text/$kind.txt"; then
    echo "== text/$kind.txt"
    perl "$here/gen-text.pl" "$kind" $((4 * MB)) > "$dir/text/$kind.txt"
  fi
  if fresh "$dir/text/$kind.pdb"; then
    # -b keeps every byte, so the random text survives whole.
    txt2pdbdoc -b "$kind" "$dir/text/$kind.txt" "$dir/text/$kind.pdb"
  fi
done
for size in 1 2 10 60; do
  txt=$dir/text/prose-${size}mb.txt
  if fresh "$txt"; then
    echo "== text/prose-${size}mb.txt"
    perl "$here/gen-text.pl" prose $((size * MB)) > "$txt"
  fi
  if fresh "${txt%.txt}.pdb"; then txt2pdbdoc -b "prose-${size}mb" "$txt" "${txt%.txt}.pdb"; fi
done

# A private profile, so that a LibreOffice someone else runs cannot take the
# conversion over (or be taken over by it).
profile="file://$dir/work/lo-profile"
# LibreOffice writes about 1.39 bytes of RTF per byte of this HTML. The 60 MB
# document takes it about two and a half minutes and half a gigabyte.
for size in 1 2 10 60; do
  rtf=$dir/rtf/lo-${size}mb.rtf
  fresh "$rtf" || continue
  echo "== rtf/lo-${size}mb.rtf (LibreOffice)"
  perl "$here/gen-text.pl" html $((size * MB * 72 / 100)) > "$dir/work/lo-${size}mb.html"
  soffice -env:UserInstallation="$profile" --headless --infilter="HTML (StarWriter)" \
    --convert-to rtf --outdir "$dir/work" "$dir/work/lo-${size}mb.html" >/dev/null 2>&1
  mv "$dir/work/lo-${size}mb.rtf" "$rtf"
  rm -f "$dir/work/lo-${size}mb.html"
done

if fresh "$dir/rtf/pandoc-2mb.rtf"; then
  echo "== rtf/pandoc-2mb.rtf (pandoc)"
  perl "$here/gen-text.pl" markdown $((2 * MB * 80 / 100)) > "$dir/work/pandoc.md"
  pandoc -s -f markdown -t rtf -o "$dir/rtf/pandoc-2mb.rtf" "$dir/work/pandoc.md"
  rm -f "$dir/work/pandoc.md"
fi

ls -l "$dir/text" "$dir/rtf"

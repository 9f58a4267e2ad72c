#!/usr/bin/env bash
# Converts examples/sample.rtf to a Quillon rich document, prints what the
# written database holds, then decodes it back to RTF.
#   examples/run-example.sh [path/to/rtfqdoc]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rtfqdoc=${1:-$here/../build/rtfqdoc}
out=${OUT:-$(cd "$here/.." && pwd)/out/example}
mkdir -p "$out"
pdb=$out/sample.pdb
decoded=$out/sample-decoded.rtf

# Big-endian unsigned number of $3 bytes at offset $2 of file $1.
number() {
  local value=0 byte
  for byte in $(od -An -tu1 -v -j "$2" -N "$3" "$1"); do value=$((value * 256 + byte)); done
  echo "$value"
}
text() { dd if="$1" bs=1 skip="$2" count="$3" status=none | tr -d '\0'; }

echo "== rtfqdoc -pp examples/sample.rtf $pdb \"Quillon sample\""
"$rtfqdoc" -pp "$here/sample.rtf" "$pdb" "Quillon sample"

records=$(number "$pdb" 76 2)
record0=$(number "$pdb" 78 4)
version=$(number "$pdb" "$record0" 2)
case $version in
  5) kind="rich document, body uncompressed" ;;
  6) kind="rich document, compressed" ;;
  *) kind="not a rich document version" ;;
esac
echo "== $(basename "$pdb"): $(wc -c <"$pdb") bytes, name \"$(text "$pdb" 0 32)\"," \
  "type $(text "$pdb" 60 4), creator $(text "$pdb" 64 4), $records records"
echo "record 0: version $version ($kind), $(number "$pdb" $((record0 + 4)) 4) text bytes" \
  "in $(number "$pdb" $((record0 + 8)) 2) records of up to $(number "$pdb" $((record0 + 10)) 2)"
size=$(wc -c <"$pdb")
for ((i = 1; i < records; i++)); do
  entry=$((78 + 8 * i))
  start=$(number "$pdb" "$entry" 4)
  if ((i + 1 < records)); then end=$(number "$pdb" $((entry + 8)) 4); else end=$size; fi
  category=$(($(number "$pdb" $((entry + 4)) 1) & 15))
  case $category in 0) what=body ;; 1) what=attachment ;; *) what="category $category" ;; esac
  echo "record $i: $what, $((end - start)) bytes stored, $(number "$pdb" $((record0 + 16 + 2 * (i - 1))) 2) bytes of items"
done

echo "== rtfqdoc -d $pdb $decoded"
if "$rtfqdoc" -d "$pdb" "$decoded"; then
  echo "== first lines of $(basename "$decoded")"
  head -n 12 "$decoded" | cut -c 1-160
else
  echo "(decoding failed with status $?)"
fi

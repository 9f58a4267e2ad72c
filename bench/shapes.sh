#!/usr/bin/env bash
# Converts generated inputs of the shapes in gen-shapes.pl at growing sizes
# and prints, per run, the input size, wall time, RTF read per second, peak
# resident memory, and the bound on memory (twice the larger of the input and
# the uncompressed document, plus 32 MB) with PASS or FAIL for memory and
# for speed (at least 20 MB/s).
#
#   bench/shapes.sh [PROGRAM] [SHAPE:COUNT...]
#
# PROGRAM defaults to build-bench/rtfqdoc (made as compare.sh makes it); the
# default shapes are the full series (about 1.3 GB of scratch files in
# $RTFQDOC_BENCH_DIR/shapes, default /tmp/rtfqdoc-bench/shapes). Compare
# growth between sizes of one shape: 4 times the input should take about 4
# times the time.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
bin=${1:-$root/build-bench/rtfqdoc}
shift || true
if [ ! -x "$bin" ]; then
  cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRTFQDOC_BUILD_TESTS=OFF >/dev/null
  cmake --build "$root/build-bench" -j "${JOBS:-4}" --target rtfqdoc >/dev/null
fi
dir=${RTFQDOC_BENCH_DIR:-/tmp/rtfqdoc-bench}/shapes
mkdir -p "$dir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

series=("$@")
if [ ${#series[@]} -eq 0 ]; then
  series=(nesting:2000000 nesting:8000000 paragraphs:5000000 paragraphs:20000000 paragraphs:50000000
          runs:5000000 runs:20000000 pictures:10000 pictures:40000 plain:50000000 plain:200000000
          fonts:570000 fonts:2280000 fonts:9120000)
fi

printf '%-22s %9s %8s %8s %9s %9s %9s %s\n' input "MB in" "s" "MB/s" "peak MB" "doc MB" "bound MB" "exit memory speed"
for entry in "${series[@]}"; do
  shape=${entry%%:*} count=${entry#*:}
  input=$dir/$shape-$count.rtf
  [ -s "$input" ] || perl "$here/gen-shapes.pl" "$shape" "$count" > "$input"
  flags=()
  [ "$shape" = pictures ] && flags=(-pp)
  [ "$shape" = fonts ] && flags=(-ps)
  set +e
  /usr/bin/time -f '%e %M' -o "$work/time" "$bin" "${flags[@]}" "$input" "$work/out.pdb" Shape > "$work/said"
  status=$?
  set -e
  read -r seconds peakKb < <(tail -n 1 "$work/time")
  inBytes=$(stat -c %s "$input")
  # The uncompressed document: the text length in record 0.
  docBytes=0
  [ -s "$work/out.pdb" ] && docBytes=$(perl -e 'open my $f, "<:raw", $ARGV[0] or die; read $f, my $h, 82;
    seek $f, unpack("N", substr($h, 78, 4)) + 4, 0; read $f, my $l, 4; print unpack("N", $l)' "$work/out.pdb")
  awk -v name="$shape:$count" -v in_b="$inBytes" -v s="$seconds" -v kb="$peakKb" -v doc="$docBytes" -v st="$status" 'BEGIN {
    mbIn = in_b / 1e6; peak = kb * 1024 / 1e6; docMb = doc / 1e6
    bound = 2 * (mbIn > docMb ? mbIn : docMb) + 32
    rate = s > 0 ? mbIn / s : mbIn / 0.01
    printf "%-22s %9.1f %8.2f %8.1f %9.1f %9.1f %9.1f %4d %s %s\n", name, mbIn, s, rate, peak, docMb, bound, st,
      (peak <= bound ? "PASS" : "FAIL"), (rate >= 20 ? "PASS" : "FAIL") }'
  rm -f "$work/out.pdb"
done

#!/usr/bin/env bash
# The PalmDOC codec against Debian's txt2pdbdoc -b on the same inputs: about
# 10 MB each of generated prose, source text, random binary and repetitive
# text, cut into 4096-byte records.
#
#   bench/compare-codec.sh
#
# Prints, per input: our compressor in process (Google Benchmark) and
# txt2pdbdoc -b as a whole program, run in turns RUNS times (default 5) so
# that both see the same load on a shared machine, with the median and range
# of each and the median of the ratios of the turns; rtfqdoc -c on the
# uncompressed database as a whole program, for a like-for-like comparison;
# whether every compressed record is byte-identical to txt2pdbdoc's; and our
# decompressor in process (median and standard deviation of REPS
# repetitions, default 5). Then a PASS/FAIL line for each goal. All times are
# CPU time (user + system), which other work on the machine disturbs less
# than elapsed time.
set -euo pipefail
cd "$(dirname "$0")/.."
reps=${REPS:-5}
runs=${RUNS:-5}

source bench/common.sh
need cmake:cmake ninja:ninja-build g++:g++ /usr/bin/time:time txt2pdbdoc:txt2pdbdoc perl:perl awk:gawk
dpkg -s libbenchmark-dev >/dev/null 2>&1 || need libbenchmark-missing:libbenchmark-dev
dpkg -s libgtest-dev >/dev/null 2>&1 || need libgtest-missing:libgtest-dev

echo "== building build-bench/ (Release)"
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DRTFQDOC_BUILD_BENCH=ON \
  -DRTFQDOC_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j "${JOBS:-4}" --target rtfqdoc bench_PalmDocCodecBench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bench=build-bench/bench/bench_PalmDocCodecBench
echo "== in process: decompression, $reps repetitions"
RTFQDOC_BENCH_SAMPLES=$work $bench --benchmark_filter='^decompressRecords' \
  --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null > "$work/bench.csv"
# "<benchmark>/<kind>_<statistic>",...,bytes_per_second,... -> one line per
# benchmark and kind: "<benchmark> <kind> <median MB/s> <stddev MB/s>".
awk -F, '/_(median|stddev)"?,/ {
    gsub(/"/, "", $1); split($1, parts, "/"); kind = parts[2]; stat = kind
    sub(/_(median|stddev)$/, "", kind); sub(/.*_/, "", stat)
    value[parts[1] " " kind, stat] = $6 / 1e6; keys[parts[1] " " kind] = 1 }
  END { for (k in keys) print k, value[k, "median"], value[k, "stddev"] }' "$work/bench.csv" > "$work/inproc.txt"
inproc() { awk -v k="$1 $2" '$1 " " $2 == k { print $3, $4 }' "$work/inproc.txt"; }

# Records 1.. of a PDB, one hex line each, from the record list alone.
records() {
  perl -e 'local $/; open my $f, "<:raw", $ARGV[0] or die; my $d = <$f>;
    my $n = unpack("n", substr($d, 76, 2)); my @o = map { unpack("N", substr($d, 78 + 8 * $_, 4)) } 0 .. $n - 1;
    push @o, length $d; print unpack("H*", substr($d, $o[$_], $o[$_ + 1] - $o[$_])), "\n" for 1 .. $n - 1' "$1"
}

# median: the median of the numbers on standard input, then the smallest and
# the largest.
median() {
  sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3f %.3f %.3f\n", m, v[1], v[NR] }'
}

# cpu_rate BYTES PREPARE COMMAND...: runs COMMAND once to warm up and then
# RUNS times, each after the PREPARE command, and prints the throughput in
# MB/s of BYTES per CPU second as "median slowest fastest".
cpu_rate() {
  local bytes=$1 prepare=$2; shift 2
  local seconds=()
  for run in $(seq 0 "$runs"); do
    eval "$prepare"
    /usr/bin/time -o "$work/time" -f '%U %S' "$@" >/dev/null 2>&1
    [ "$run" -gt 0 ] && seconds+=("$(awk '{ print $1 + $2 }' "$work/time")")
  done
  printf '%s\n' "${seconds[@]}" | awk -v b="$bytes" '{ print b / $1 / 1e6 }' | median
}

# paired KIND BYTES: RUNS turns of our compressor in process and of
# txt2pdbdoc -b; prints the MB/s of ours and of txt2pdbdoc, one turn a line.
paired() {
  local kind=$1 bytes=$2
  for _ in $(seq "$runs"); do
    local ours
    ours=$($bench --benchmark_filter="^compressRecords/$kind\$" --benchmark_format=csv 2>/dev/null |
      awk -F, '$1 ~ /compressRecords/ { print $6 / 1e6 }')
    /usr/bin/time -o "$work/time" -f '%U %S' txt2pdbdoc -b Sample "$work/$kind.txt" "$work/peer.pdb" >/dev/null 2>&1
    awk -v o="$ours" -v b="$bytes" '{ print o, b / ($1 + $2) / 1e6 }' "$work/time"
  done
}

status=0
goal() {  # goal LABEL VALUE LIMIT
  local verdict
  verdict=$(awk -v v="$2" -v l="$3" 'BEGIN { print (v >= l) ? "PASS" : "FAIL" }')
  [ "$verdict" = PASS ] || status=1
  printf '%s  %s: %.2f (goal >= %s)\n' "$verdict" "$1" "$2" "$3"
}

echo "== compression, in turns with txt2pdbdoc -b, $runs turns"
printf '\n%-14s %22s %22s %7s %22s %11s %16s\n' input "ours (MB/s)" "txt2pdbdoc -b (MB/s)" ratio \
  "rtfqdoc -c (MB/s)" identical "decompress (GB/s)"
for kind in prose source random_binary repetitive; do
  text=$work/$kind.txt
  size=$(stat -c %s "$text")
  paired "$kind" "$size" > "$work/turns"
  read -r comp_med comp_min comp_max < <(awk '{ print $1 }' "$work/turns" | median)
  read -r peer_med peer_min peer_max < <(awk '{ print $2 }' "$work/turns" | median)
  read -r ratio _ < <(awk '{ print $1 / $2 }' "$work/turns" | median)
  txt2pdbdoc -c -b Sample "$text" "$work/plain.pdb"
  read -r tool_med tool_min tool_max < <(cpu_rate "$size" "cp $work/plain.pdb $work/ours.pdb" \
    build-bench/rtfqdoc -c "$work/ours.pdb")
  read -r decomp_med decomp_sd < <(inproc decompressRecords "$kind")
  total=$(records "$work/peer.pdb" | wc -l)
  same=$(paste -d' ' <(records "$work/peer.pdb") <(records "$work/ours.pdb") | awk '$1 == $2' | wc -l)
  printf '%-14s %6.1f (%5.1f-%5.1f) %8.2f (%.2f-%.2f) %6.1fx %8.1f (%5.1f-%5.1f) %5d/%-5d %8.2f ± %.2f\n' \
    "$kind" "$comp_med" "$comp_min" "$comp_max" "$peer_med" "$peer_min" "$peer_max" "$ratio" \
    "$tool_med" "$tool_min" "$tool_max" "$same" "$total" "$(awk -v m="$decomp_med" 'BEGIN { print m / 1000 }')" \
    "$(awk -v m="$decomp_sd" 'BEGIN { print m / 1000 }')"
  [ "$same" = "$total" ] || { echo "FAIL  $kind: $((total - same)) records differ from txt2pdbdoc -b"; status=1; }
  eval "ratio_$kind=$ratio decomp_$kind=$decomp_med"
done

echo
goal "compression on prose, times txt2pdbdoc -b (median of turns)" "$ratio_prose" 20
goal "compression on random binary, times txt2pdbdoc -b (median of turns)" "$ratio_random_binary" 20
goal "decompression of prose records, GB/s of output" "$(awk -v m="$decomp_prose" 'BEGIN { print m / 1000 }')" 1
exit $status

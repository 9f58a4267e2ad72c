#!/usr/bin/env bash
# Side-by-side runs of rtfqdoc and its peers on the generated inputs, with a
# PASS/FAIL line for every speed and memory goal.
#
#   bench/compare.sh          the goals (a few minutes)
#   bench/compare.sh full     also the scaling series of the peers and the
#                             throughput plot (bench/throughput.dat, .png)
#
# Builds a Release rtfqdoc in build-bench/ and makes the inputs with
# make-inputs.sh into $RTFQDOC_BENCH_DIR (default /tmp/rtfqdoc-bench) when
# they are missing. RUNS sets the hyperfine runs per small input (default 15).
# Timings are medians, with the fastest and slowest run as the spread; the
# machine is shared, so compare ratios taken in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mode=${1:-goals}
inputs=${RTFQDOC_BENCH_DIR:-/tmp/rtfqdoc-bench}
runs=${RUNS:-15}

source bench/common.sh
need cmake:cmake ninja:ninja-build g++:g++ hyperfine:hyperfine unrtf:unrtf txt2pdbdoc:txt2pdbdoc \
  /usr/bin/time:time
[ "$mode" = full ] && need gnuplot:gnuplot-nox pandoc:pandoc soffice:libreoffice-writer-nogui

bench/make-inputs.sh "$inputs" >/dev/null
echo "== building build-bench/ (Release)"
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DRTFQDOC_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j "${JOBS:-4}" --target rtfqdoc >/dev/null
bin=$root/build-bench/rtfqdoc

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
results=$work/results.txt
: > "$results"

bytes() { stat -c %s "$1"; }
mb() { awk -v b="$1" 'BEGIN { printf "%.2f", b / 1e6 }'; }

# time_commands RUNS NAME=COMMAND...: runs the commands side by side under
# hyperfine and stores "median min max" in seconds as t_<NAME>. The runs are
# split into three rounds that take the commands in turn, so that a burst of
# load elsewhere on the machine does not land on one command only; the
# median is that of the rounds' medians.
time_commands() {
  local count=$1; shift
  local names=() commands=()
  for entry in "$@"; do names+=("${entry%%=*}"); commands+=("${entry#*=}"); done
  local rounds=3 per=$(( (count + 2) / 3 ))
  [ "$count" -lt 3 ] && { rounds=1; per=$count; }
  : > "$work/rounds.csv"
  for _ in $(seq "$rounds"); do
    hyperfine -N --style none --warmup 1 --runs "$per" --export-csv "$work/h.csv" "${commands[@]}" >/dev/null 2>&1 ||
      { echo "hyperfine failed on: ${commands[*]}" >&2; return 1; }
    tail -n +2 "$work/h.csv" | awk -F, '{ print NR - 1, $4, $7, $8 }' >> "$work/rounds.csv"
  done
  local i
  for i in "${!names[@]}"; do
    printf -v "t_${names[$i]}" '%s' "$(awk -v i="$i" '$1 == i { m[++n] = $2; if (min == "" || $3 < min) min = $3; if ($4 > max) max = $4 }
      END { for (a = 2; a <= n; a++) for (b = a; b > 1 && m[b] < m[b - 1]; b--) { t = m[b]; m[b] = m[b - 1]; m[b - 1] = t }
            printf "%s %s %s", (n % 2 ? m[(n + 1) / 2] : (m[n / 2] + m[n / 2 + 1]) / 2), min, max }' "$work/rounds.csv")"
  done
}
median() { echo "${1%% *}"; }
ms() {  # "median min max" in seconds -> "12.3 ms (11.9-13.0)"
  awk -v t="$1" 'BEGIN { split(t, a, " "); printf "%.1f ms (%.1f-%.1f)", a[1]*1000, a[2]*1000, a[3]*1000 }'
}
# Peak resident set of a command in kB: the largest of three runs.
peak_kb() {
  local peak=0 kb
  for _ in 1 2 3; do
    kb=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1)
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  echo "$peak"
}
verdict() {  # verdict VALUE OP LIMIT -> PASS or FAIL
  awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN {
    ok = (op == ">=") ? v >= l : (op == "<=") ? v <= l : (op == ">") ? v > l : v < l
    print ok ? "PASS" : "FAIL" }'
}
report() {  # report GOAL-TEXT VALUE OP LIMIT DETAIL
  local result
  result=$(verdict "$2" "$3" "$4")
  printf '%-4s %s: %s (goal %s %s)\n     %s\n' "$result" "$1" "$2" "$3" "$4" "$5" | tee -a "$results"
}

rtf() { echo "$inputs/rtf/lo-${1}mb.rtf"; }
out=$work/out

echo "== convert: 2 MB RTF written by LibreOffice, rtfqdoc vs unrtf --text"
size2=$(bytes "$(rtf 2)")
time_commands "$runs" \
  ours="$bin $(rtf 2) $out.pdb Bench" \
  unrtf="unrtf --text $(rtf 2)"
ratio=$(awk -v a="$(median "$t_unrtf")" -v b="$(median "$t_ours")" 'BEGIN { printf "%.1f", a / b }')
report "convert $(mb "$size2") MB, times faster than unrtf --text" "$ratio" ">=" 25 \
  "rtfqdoc $(ms "$t_ours"), unrtf --text $(ms "$t_unrtf")"
convert2=$t_ours

echo "== convert: 60 MB against 2 MB, time per MB"
size60=$(bytes "$(rtf 60)")
time_commands 3 ours60="$bin $(rtf 60) $out.pdb Bench"
per2=$(awk -v t="$(median "$convert2")" -v s="$size2" 'BEGIN { print t * 1e9 / s }')
per60=$(awk -v t="$(median "$t_ours60")" -v s="$size60" 'BEGIN { print t * 1e9 / s }')
ratio=$(awk -v a="$per60" -v b="$per2" 'BEGIN { printf "%.2f", a / b }')
report "convert time per MB, 60 MB over 2 MB" "$ratio" "<=" 1.3 \
  "$(awk -v a="$per2" -v b="$per60" 'BEGIN { printf "%.2f ms/MB at 2 MB, %.2f ms/MB at 60 MB", a, b }'); 60 MB: $(ms "$t_ours60")"

echo "== convert: peak memory"
for size in 2 60; do
  kb=$(peak_kb "$bin" "$(rtf $size)" "$out.pdb" Bench)
  input=$(bytes "$(rtf $size)")
  limit=$(awk -v s="$input" 'BEGIN { printf "%.1f", (2 * s + 32 * 1048576) / 1048576 }')
  used=$(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }')
  report "convert $(mb "$input") MB, peak RSS in MiB" "$used" "<=" "$limit" "2 x input + 32 MiB = $limit MiB"
done

echo "== decode: the 2 MB document back to RTF"
"$bin" "$(rtf 2)" "$work/lo-2mb.pdb" Bench
time_commands "$runs" decode="$bin -d $work/lo-2mb.pdb $out.rtf"
written=$(bytes "$out.rtf")
rate=$(awk -v b="$written" -v t="$(median "$t_decode")" 'BEGIN { printf "%.0f", b / t / 1e6 }')
report "decode, MB/s of RTF written" "$rate" ">=" 50 "$(mb "$written") MB of RTF in $(ms "$t_decode")"

echo "== decode: compressed plain text database (10 MB prose), rtfqdoc -d vs txt2pdbdoc -d"
plain=$inputs/text/prose-10mb.pdb
time_commands "$runs" \
  ours="$bin -d $plain $out.rtf" \
  peer="txt2pdbdoc -d $plain $out.txt"
ratio=$(awk -v a="$(median "$t_peer")" -v b="$(median "$t_ours")" 'BEGIN { printf "%.2f", a / b }')
report "plain text decode, times faster than txt2pdbdoc -d" "$ratio" ">" 1 \
  "rtfqdoc $(ms "$t_ours"), txt2pdbdoc -d $(ms "$t_peer")"

echo "== scaling: time per MB of input, 1 to 60 MB"
table=$work/scaling.txt
printf '%-22s %10s %10s %10s %10s\n' stage 1MB 2MB 10MB 60MB > "$table"
declare -A per
for size in 1 2 10 60; do
  count=$runs; [ "$size" = 60 ] && count=3; [ "$size" = 10 ] && count=5
  input=$(rtf $size)
  "$bin" "$input" "$work/doc-$size.pdb" Bench
  "$bin" -n "$input" "$work/plain-$size.pdb" Bench
  time_commands "$count" \
    convert="$bin $input $out.pdb Bench" \
    convertn="$bin -n $input $out.pdb Bench" \
    decode="$bin -d $work/doc-$size.pdb $out.rtf" \
    text="$bin -d $inputs/text/prose-${size}mb.pdb $out.rtf"
  s=$(bytes "$input"); st=$(bytes "$inputs/text/prose-${size}mb.txt")
  for stage in convert convertn decode; do
    v=t_$stage; per[$stage,$size]=$(awk -v t="$(median "${!v}")" -v s="$s" 'BEGIN { printf "%.2f", t * 1e9 / s }')
  done
  per[text,$size]=$(awk -v t="$(median "$t_text")" -v s="$st" 'BEGIN { printf "%.2f", t * 1e9 / s }')
done
for stage in convert convertn decode text; do
  label=$stage
  case $stage in
    convert) label="convert (compressed)" ;; convertn) label="convert -n" ;;
    decode) label="decode rich (per RTF MB)" ;; text) label="decode plain text" ;;
  esac
  printf '%-22s %10s %10s %10s %10s  ms/MB\n' "$label" "${per[$stage,1]}" "${per[$stage,2]}" "${per[$stage,10]}" "${per[$stage,60]}" >> "$table"
done
cat "$table" | tee -a "$results"
for stage in convert convertn decode text; do
  ratio=$(awk -v a="${per[$stage,60]}" -v b="${per[$stage,2]}" 'BEGIN { printf "%.2f", a / b }')
  report "$stage: time per MB at 60 MB over 2 MB" "$ratio" "<=" 1.3 "linear"
done

if [ "$mode" = full ]; then
  echo "== peers across sizes (slow)"
  dat=$root/bench/throughput.dat
  {
    echo "# input MB, MB/s: rtfqdoc convert, rtfqdoc decode (of the converted document), unrtf --text, LibreOffice to text, pandoc to plain"
    for size in 1 2 10 60; do
      input=$(rtf $size); s=$(bytes "$input")
      count=5; [ "$size" -ge 10 ] && count=1
      time_commands "$count" unrtf="unrtf --text $input"
      t_soffice="nan"; t_pandoc="nan"
      if [ "$size" -le 10 ]; then
        time_commands 1 soffice="soffice -env:UserInstallation=file://$work/lo --headless --convert-to txt --outdir $work $input"
        time_commands 1 pandoc="pandoc -f rtf -t plain -o $out.txt $input"
      fi
      v_convert=$(awk -v p="${per[convert,$size]}" 'BEGIN { printf "%.1f", 1000 / p }')
      v_decode=$(awk -v p="${per[decode,$size]}" 'BEGIN { printf "%.1f", 1000 / p }')
      rate() { [ "$1" = nan ] && { echo nan; return; }; awk -v t="$(median "$1")" -v s="$s" 'BEGIN { printf "%.2f", s / t / 1e6 }'; }
      echo "$(mb "$s") $v_convert $v_decode $(rate "$t_unrtf") $(rate "$t_soffice") $(rate "$t_pandoc")"
    done
  } > "$dat"
  cat "$dat"
  gnuplot -e "data='$dat'; output='$root/bench/throughput.png'" bench/throughput.gp
  echo "plot: bench/throughput.png"
fi

echo
echo "== summary"
grep -E '^(PASS|FAIL)' "$results"
! grep -q '^FAIL' "$results"

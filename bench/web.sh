#!/usr/bin/env bash
# The WebAssembly module in Node against the native program, side by side on
# one core each (taskset), on the LibreOffice files of make-inputs.sh:
# convert, and decode of the document. Each figure is the quickest of five
# runs. The module is timed inside Node (the file already read, the module
# compiled); the program as a whole process, reading and writing files.
#   bench/web.sh [SITE] [PROGRAM]   (defaults build-web/web/site, build/rtfqdoc)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
site=${1:-$here/../build-web/web/site}
program=${2:-$here/../build/rtfqdoc}
dir=${RTFQDOC_BENCH_DIR:-/tmp/rtfqdoc-bench}
core=${RTFQDOC_BENCH_CORE:-$(($(nproc) - 1))}
runs=5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The quickest of $runs runs of a command, in milliseconds.
quickest() {
  local best=
  for _ in $(seq "$runs"); do
    local start end ms
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    ms=$(((end - start) / 1000))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  awk -v us="$best" 'BEGIN { printf "%.1f", us / 1000 }'
}

printf '%-12s %10s %10s %7s   %10s %10s %7s\n' input "native ms" "wasm ms" ratio "native -d" "wasm -d" ratio
for name in lo-2mb lo-60mb; do
  input=$dir/rtf/$name.rtf
  if [ ! -s "$input" ]; then
    echo "$name: missing, run bench/make-inputs.sh first" >&2
    continue
  fi
  native=$(quickest taskset -c "$core" "$program" "$input" "$work/out.pdb" bench)
  native_decode=$(quickest taskset -c "$core" "$program" -d "$work/out.pdb" "$work/out.rtf")
  read -r wasm wasm_decode < <(taskset -c "$core" node "$here/web-module.js" "$site" "$input" "$runs")
  printf '%-12s %10s %10s %6.2fx   %10s %10s %6.2fx\n' "$name" "$native" "$wasm" \
    "$(awk -v a="$wasm" -v b="$native" 'BEGIN { print a / b }')" "$native_decode" "$wasm_decode" \
    "$(awk -v a="$wasm_decode" -v b="$native_decode" 'BEGIN { print a / b }')"
done

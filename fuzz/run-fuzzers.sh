#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build directory at the same time for
# a bounded time, each from its seeds, and fails when any target finds a
# crash, a leak, a sanitizer report or a property violation.
#   fuzz/run-fuzzers.sh BUILD_DIR SECONDS [TARGET...]
# New inputs go to BUILD_DIR/fuzz-corpus/NAME, crash inputs to
# BUILD_DIR/fuzz-artifacts/NAME/, the log to BUILD_DIR/fuzz-logs/NAME.log.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
shift 2
wanted=("$@")
table=$build/fuzz-targets.tsv
[ -f "$table" ] || { echo "no $table: configure with -DRTFQDOC_BUILD_FUZZERS=ON" >&2; exit 2; }

declare -A pids=()
while IFS=$'\t' read -r name binary max_len dictionary inputs corpus_files; do
  [ -n "$name" ] || continue
  if [ ${#wanted[@]} -gt 0 ] && [[ " ${wanted[*]} " != *" $name "* ]]; then continue; fi
  work=$build/fuzz-corpus/$name
  references=$build/fuzz-seeds/$name
  artifacts=$build/fuzz-artifacts/$name
  mkdir -p "$work" "$artifacts" "$build/fuzz-logs"
  # libFuzzer takes folders only: the shared corpus files it should start
  # from are linked into one, so that nothing is copied.
  rm -rf "$references" && mkdir -p "$references"
  IFS='|' read -r -a files <<< "$corpus_files"
  missing=0
  for file in "${files[@]}"; do
    [ "$file" != - ] || continue
    if [ -f "$file" ]; then
      ln -s "$file" "$references/$(echo "${file#*/corpus/}" | tr / _)"
    else
      missing=$((missing + 1))
    fi
  done
  [ "$missing" -eq 0 ] ||
    echo "fuzz $name: $missing seed files of the corpus skipped: not found (configure with RTFQDOC_CORPUS)"
  IFS='|' read -r -a seed_folders <<< "$inputs"
  options=(-max_total_time="$seconds" -max_len="$max_len" -timeout=25 -rss_limit_mb=2048
           -print_final_stats=1 -artifact_prefix="$artifacts/")
  [ "$dictionary" != - ] && options+=(-dict="$dictionary")
  "$binary" "${options[@]}" "$work" "${seed_folders[@]}" "$references" \
    >"$build/fuzz-logs/$name.log" 2>&1 &
  pids[$name]=$!
done < "$table"

[ ${#pids[@]} -gt 0 ] || { echo "no fuzz target selected" >&2; exit 2; }
status=0
for name in $(printf '%s\n' "${!pids[@]}" | sort); do
  log=$build/fuzz-logs/$name.log
  if wait "${pids[$name]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    final=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
    corpus=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 | grep -oE 'corp: [0-9]+/[0-9]+[a-zA-Z]*' || true)
    echo "fuzz $name: ok, $runs runs, $final, $corpus"
  else
    status=1
    echo "fuzz $name: FAILED (log $log, inputs in $build/fuzz-artifacts/$name/)"
    grep -E 'ERROR|SUMMARY|==[0-9]+==|Test unit written|property' "$log" | head -20 || true
  fi
done
exit $status

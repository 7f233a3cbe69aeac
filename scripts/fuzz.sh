#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets in the sanitized build (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer: the "asan" preset, which the tests use too) and runs each for
# SECONDS (default 60) from its seeds (the folders fuzz/seeds names) and its dictionary, as many
# at once as there are cores. What a run finds new goes to build-asan/corpus/TARGET. A crash, a
# leak, a hang or a broken property fails the script; the input that shows it is kept under
# build-asan/findings/DATE-TIME/ and printed (base64) so that a CI log is enough to reproduce it:
#   build-asan/bin/TARGET_fuzz FILE
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build=build-asan

scripts/setup.sh
cmake --preset asan >/dev/null
cmake --build --preset asan --target fuzzers

declare -A dict=([quest]=quest [savegame]=quest [savewriter]= [userstore]=userstore [options]=options
                 [check]=quest [trace]=quest [lsp]=lsp)
declare -A seed_folders
while read -r target folders; do
  seed_folders[$target]="$folders"
done < <(grep -E '^[a-z]' fuzz/seeds)
findings="$build/findings/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$findings"
# The targets run side by side, as many at once as there are cores; each keeps its own log,
# shown in the order of the list once all have ended.
run_target() {
  local target=$1 corpus="$build/corpus/$1" log="$build/$1.log"
  mkdir -p "$corpus"
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$findings/$target-")
  [ -n "${dict[$target]}" ] && args+=(-dict="fuzz/dict/${dict[$target]}.dict")
  # New inputs go to the first folder; the seeds (fuzz/seeds) are only read.
  local seeds
  read -ra seeds <<<"${seed_folders[$target]}"
  "$build/bin/${target}_fuzz" "${args[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1
}
targets=(quest savegame savewriter userstore options check trace lsp)
declare -A status
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "=== fuzz $target for ${seconds}s"
  (run_target "$target"; echo $? >"$build/$target.status") &
  running=$((running + 1))
done
wait || true
failed=()
for target in "${targets[@]}"; do
  log="$build/$target.log"
  if [ "$(cat "$build/$target.status" 2>/dev/null)" != 0 ]; then
    failed+=("$target")
    echo "--- $target failed:"
    tail -n 60 "$log"
  fi
  echo "--- $target:"
  grep -E '^#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb|property broken' "$log" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "=== fuzzing found faults in: ${failed[*]}"
  for f in "$findings"/*; do
    [ -f "$f" ] || continue
    echo "--- $f (base64):"
    base64 "$f" | head -c 20000
    echo
  done
  exit 1
fi
echo "=== fuzzing found nothing"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 60) from its seeds (the folders fuzz/seeds names)
# and its dictionary. What a run finds new goes to build-fuzz/corpus/TARGET. A crash, a leak,
# a hang or a broken property fails the script; the input that shows it is kept under
# build-fuzz/findings/DATE-TIME/ and printed (base64) so that a CI log is enough to reproduce it:
#   build-fuzz/bin/TARGET_fuzz FILE
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzzers

declare -A dict=([quest]=quest [savegame]=quest [savewriter]= [userstore]=userstore [options]=options
                 [check]=quest [trace]=quest [lsp]=lsp)
declare -A seed_folders
while read -r target folders; do
  seed_folders[$target]="$folders"
done < <(grep -E '^[a-z]' fuzz/seeds)
findings="build-fuzz/findings/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$findings"
failed=()
for target in quest savegame savewriter userstore options check trace lsp; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$findings/$target-")
  [ -n "${dict[$target]}" ] && args+=(-dict="fuzz/dict/${dict[$target]}.dict")
  echo "=== fuzz $target for ${seconds}s"
  log="build-fuzz/$target.log"
  # New inputs go to the first folder; the seeds (fuzz/seeds) are only read.
  read -ra seeds <<<"${seed_folders[$target]}"
  if ! "build-fuzz/bin/${target}_fuzz" "${args[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    failed+=("$target")
    tail -n 60 "$log"
  fi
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

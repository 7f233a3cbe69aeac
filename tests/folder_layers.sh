#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The source folders depend one way. Each line below names a folder and the folders whose
# headers it may include; every one of those stands on an earlier line, so no include can
# climb back up and no circle can form. An include names its header from the top of the tree,
# folder first ("interpreter/game.h"): that folder is the one it uses. Names every include
# that breaks the rule, and every one that names no folder on a line here.
# Usage: folder_layers.sh SOURCE_ROOT [--graph]; --graph prints the edges the includes make.
set -u
cd "$1" || exit 2

layers=(
  "common:"
  "interpreter: common"
  "saves: common interpreter"
  "resume: common interpreter saves"
  "checker: common interpreter"
  "lsp: common interpreter checker"
  "session: common interpreter saves resume"
  "cli: common interpreter saves resume checker lsp session"
  "desktop: common"
  "game_window: common interpreter saves resume session desktop"
  "users: common desktop"
  "intro_about: common desktop"
  "app: common interpreter saves resume session desktop game_window users intro_about"
)

declare -A allowed rank
status=0
for i in "${!layers[@]}"; do
  folder=${layers[$i]%%:*}
  uses=${layers[$i]#*:}
  rank[$folder]=$i
  allowed[$folder]=" $uses "
  for used in $uses; do
    if [ -z "${rank[$used]+set}" ]; then
      echo "layer rule: $folder may use $used, which is not on an earlier line"
      status=1
    fi
  done
done

declare -A edges
for line in "${layers[@]}"; do
  folder=${line%%:*}
  for file in "$folder"/*.cpp "$folder"/*.h "$folder"/*.h.in; do
    [ -e "$file" ] || continue
    while IFS= read -r included; do
      used=${included%%/*}
      if [ "$used" = "$included" ] || [ -z "${rank[$used]+set}" ]; then
        echo "$file includes \"$included\", which names no source folder"
        status=1
        continue
      fi
      [ "$used" != "$folder" ] || continue
      edges["$folder -> $used"]=1
      if [[ "${allowed[$folder]}" != *" $used "* ]]; then
        echo "$file includes \"$included\" of $used/, which $folder/ may not use"
        status=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done
done

if [ "${2:-}" = "--graph" ]; then
  printf '%s\n' "${!edges[@]}" | sort
fi
exit $status

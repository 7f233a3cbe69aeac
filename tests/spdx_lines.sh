#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source, header, script, CMake file and template of the tree says in its first lines
# under what licence it is (an SPDX line), so that a file taken out of the tree still does:
# GPL-3.0-or-later, and CC0-1.0 for the metainfo, as debian/copyright has it. Names every file
# that does not; quest fixtures, fuzz inputs and the sample quest, whose bytes matter, and
# files that cannot hold a comment (JSON, LICENSE, debian/copyright and changelog, pictures)
# are not asked.
# Usage: spdx_lines.sh SOURCE_ROOT. The files are git's (tracked, and new ones not ignored);
# outside a git checkout of this tree (the Debian package's build) the tree as it lies,
# without build folders. Exit status 77 (skipped) when neither lists a file.
set -u
cd "$1" || exit 2

listFiles() {
  if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    git ls-files --cached --others --exclude-standard
    return
  fi
  find . \( -path ./.git -o -path './build*' -o -path './obj-*' -o -path ./debian/.debhelper \
    -o -path './debian/tarnwick*' -o -path ./debian/tmp \) -prune -o -type f -print |
    sed 's|^\./||'
}

# The licence the file's line must name.
licence() {
  case "$1" in
    packaging/*.metainfo.xml.in) echo CC0-1.0 ;; # metadata for catalogues, which take it so
    *) echo GPL-3.0-or-later ;;
  esac
}

# Whether the file is one that must carry the line.
asked() {
  case "$1" in
    tests/fixtures/* | fuzz/corpus/* | assets/Quests/*) return 1 ;;
    *.cpp | *.h | *.in | *.py | *.sh | *.lua | *.cmake | CMakeLists.txt | */CMakeLists.txt) return 0 ;;
    *.xml | *.dict | *.supp | *.md | *.vim) return 0 ;;
    .gitignore | */.gitignore | .gitattributes | .clang-format | fuzz/seeds) return 0 ;;
    debian/control | debian/tests/control | debian/source/options | debian/rules) return 0 ;;
  esac
  local first=
  IFS= read -r first <"$1" 2>/dev/null
  [ "${first:0:2}" = '#!' ] # a script without a suffix
}

total=0
missing=()
while IFS= read -r file; do
  [ -f "$file" ] && asked "$file" || continue
  total=$((total + 1))
  # After a shebang or an XML declaration, the second line.
  wanted="SPDX-License-Identifier: $(licence "$file")"
  head -n 3 -- "$file" | grep -qF "$wanted" || missing+=("$file: $wanted")
done < <(listFiles)

if [ "$total" -eq 0 ]; then
  echo "skipped: no files found in $(pwd -P)"
  exit 77
fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "${#missing[@]} of $total files lack this line in their first lines:"
  printf '  %s\n' "${missing[@]}"
  exit 1
fi
echo "all $total files carry the line"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# kate_highlighting.sh BUILD SOURCE: installs the editors' files into a temporary prefix and
# has kate-syntax-highlighter, which reads KSyntaxHighlighting definitions where Kate does,
# render quests to HTML: the definition is found for *.qst, and labels, keywords, comments,
# printed text, numbers and the plain rest get their styles.
# Exit status 77 (skipped) when kate-syntax-highlighter is missing.
set -euo pipefail
build=$1 source=$2
command -v kate-syntax-highlighter >/dev/null || {
  echo "skipped: no kate-syntax-highlighter (libkf5syntaxhighlighting-tools)"
  exit 77
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --component editors --prefix "$scratch/prefix" >/dev/null
export XDG_DATA_DIRS=$scratch/prefix/share XDG_DATA_HOME=$scratch/home
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# The styles of the Breeze Light theme, named so that they do not follow the desktop's.
label='color:#644a9b;font-weight:bold;' name='color:#644a9b;' keyword='font-weight:bold;'
comment='color:#898887;' printed='color:#bf0303;' number='color:#b08000;'
separator='color:#ca60ca;font-weight:bold;' plain=''

render() { # QUEST: the HTML, with the definition chosen by the file's name
  kate-syntax-highlighter -t 'Breeze Light' -o "$scratch/out.html" "$1"
  grep -q 'Definition (Tarnwick Quest)' "$scratch/out.html" || fail "$1: not read as a quest"
}
# The style of the first run of text that begins with TEXT; empty for unstyled text.
styleOf() {
  sed 's/<span style="\([^"]*\)">\([^<]*\)<\/span>/\n\1\t\2\n/g' "$scratch/out.html" |
    awk -F '\t' -v text="$1" 'index(NF == 2 ? $2 : $1, text) == 1 {
      print (NF == 2 ? $1 : ""); found = 1; exit } END { if (!found) print "none" }'
}
expect() { # STYLE TEXT...
  local style=$1 run
  shift
  for run in "$@"; do
    [ "$(styleOf "$run")" = "$style" ] || fail "\"$run\": \"$(styleOf "$run")\", not \"$style\""
  done
}

render "$source/assets/Quests/Storozhka.qst"
expect "$label" ':Start' ':Common' ':Hall'
expect "$keyword" cls perkill btn End proc
expect "$comment" '; '
expect "$name" ' Hall' ' Lamp'

render "$source/tests/fixtures/highlighting.qst"
expect "$label" '  :Room ; это часть метки' # a label line holds no comment
expect "$comment" '; а это комментарий' '; Строки'
expect "$printed" ' Текст, с запятой ' 'Войти ' ' Светло '
expect "$keyword" pln goto not and then End
expect "$separator" '&amp;'
expect "$number" 3
expect "$plain" 'printer' # a word that only begins like a keyword
expect "$plain" 'goto Tab' # a statement led by a tab is none

[ "$failed" = 0 ] && echo "kate-syntax-highlighter: labels, keywords and comments styled"
exit "$failed"

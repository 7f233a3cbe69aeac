#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# install_test.sh BUILD SOURCE BUILT_RUNNER VERSION CLIP_PLAYER: installs BUILD into a temporary prefix
# and checks what lands there; then copies the prefix elsewhere, removes the first one, and
# runs the copy's programs from a folder outside the build.
set -euo pipefail
build=$1 source=$2 built_runner=$3 version=$4 clip_player=$5
id=org.tarnwick.Tarnwick
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null

# Exactly these files, no more (a test program or a build file installed by mistake shows).
expected=(
  bin/tarnwick bin/tarnwick-check bin/tarnwick-lsp bin/tarnwick-run
  "$clip_player"
  share/applications/$id.desktop
  share/doc/tarnwick/changelog.gz share/doc/tarnwick/copyright
  share/man/man1/tarnwick-check.1.gz share/man/man1/tarnwick-lsp.1.gz
  share/man/man6/tarnwick.6.gz share/man/man6/tarnwick-run.6.gz
  share/metainfo/$id.metainfo.xml
  share/mime/packages/$id.xml
  share/org.kde.syntax-highlighting/syntax/tarnwick-quest.xml
  share/nvim/site/syntax/tarnwick.vim share/nvim/site/ftdetect/tarnwick.vim
  share/vim/vimfiles/syntax/tarnwick.vim share/vim/vimfiles/ftdetect/tarnwick.vim
)
for size in 16 24 32 48 64 128 256; do
  expected+=(share/icons/hicolor/${size}x${size}/apps/$id.png)
done
for data in "$source"/assets/Data/* "$source"/assets/Quests/*; do
  expected+=(share/tarnwick/${data#"$source"/assets/})
done
diff <(printf '%s\n' "${expected[@]}" | sort) \
     <(cd "$scratch/prefix" && find . -type f -printf '%P\n' | sort) ||
  fail "the installed files differ from the list (< expected, > installed)"
(cd "$scratch/prefix" && find . -type l | grep .) && fail "links installed"

# Each icon is as large as its folder says.
for png in "$scratch"/prefix/share/icons/hicolor/*/apps/$id.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  file "$png" | grep -q "PNG image data, ${size/x/ x }," || fail "$png is not $size: $(file "$png")"
done

share=$scratch/prefix/share
desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$share/metainfo/$id.metainfo.xml" ||
  fail "appstreamcli validate"
for page in "$share"/man/man*/*.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done

# The file types: the desktop's MIME database built from the package names *.qst and *.qsv,
# and the desktop entry opens the quest type.
cp -r "$share/mime" "$scratch/mime"
update-mime-database "$scratch/mime"
grep -qx '50:application/x-tarnwick-quest:\*\.qst' "$scratch/mime/globs2" || fail "no *.qst glob"
grep -qx '50:application/x-tarnwick-save:\*\.qsv' "$scratch/mime/globs2" || fail "no *.qsv glob"
grep -qx 'MimeType=application/x-tarnwick-quest;' "$share/applications/$id.desktop" ||
  fail "the desktop entry does not open quests"
# The menu starts the program by its installed path, whether or not its folder is on the PATH,
# and knows its window by the class the player's windows have under X11.
for line in "Exec=$scratch/prefix/bin/tarnwick %f" "TryExec=$scratch/prefix/bin/tarnwick" \
  StartupWMClass=tarnwick; do
  grep -qxF "$line" "$share/applications/$id.desktop" || fail "no $line in the desktop entry"
done
# Every value CMake fills in is filled in.
! zgrep -H '@[A-Z_]*@' "$share"/applications/* "$share"/metainfo/* "$share"/man/man*/* ||
  fail "a placeholder left unfilled"

# Screenshots: https addresses of pictures that are in docs/.
shots=$(grep -o '<image>[^<]*</image>' "$share/metainfo/$id.metainfo.xml" | sed 's/<[^>]*>//g')
[ -n "$shots" ] || fail "no screenshots"
for url in $shots; do
  case $url in https://*) ;; *) fail "not https: $url" ;; esac
  [ -f "$source/docs/$(basename "$url")" ] || fail "no docs/$(basename "$url") for $url"
done

# Installed programs name no build folder to load their libraries from.
for program in "$scratch"/prefix/bin/*; do
  ! readelf -d "$program" | grep -E 'R(UN)?PATH' | grep -qF "$build" || fail "$program: RPATH"
done

# A copy of the prefix elsewhere, the first one gone, run from a folder outside the build.
mkdir "$scratch/elsewhere" "$scratch/cwd"
cp -a "$scratch/prefix/." "$scratch/elsewhere/"
rm -rf "$scratch/prefix"
cd "$scratch/cwd"
copy=$scratch/elsewhere
quest=$copy/share/tarnwick/Quests/Storozhka.qst
for program in tarnwick tarnwick-run tarnwick-check tarnwick-lsp; do
  [ "$("$copy/bin/$program" --version)" = "$program $version" ] || fail "$program --version"
done
"$copy/bin/tarnwick-check" "$quest" >/dev/null || fail "tarnwick-check on the sample quest"
# The installed language server answers an editor's first request and ends when asked.
lsp_message() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
answers=$( { lsp_message '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}'
             lsp_message '{"jsonrpc":"2.0","id":2,"method":"shutdown"}'
             lsp_message '{"jsonrpc":"2.0","method":"exit"}'; } | "$copy/bin/tarnwick-lsp") ||
  fail "tarnwick-lsp did not end as asked"
grep -q '"definitionProvider":true' <<<"$answers" || fail "tarnwick-lsp answered: $answers"
installed=$("$copy/bin/tarnwick-run" --seed 7 "$quest" --press 0) || fail "tarnwick-run"
built=$("$built_runner" --seed 7 "$quest" --press 0)
[ "$installed" = "$built" ] || fail "the installed runner plays otherwise than the built one"
grep -q '"text": "[^"]' <<<"$installed" || fail "the sample quest printed nothing: $installed"
# The installed player finds its data in ../share/tarnwick: it gets as far as the login
# window, which writes the user store, without a word about missing files. The player alone,
# away from its data, says where it looked. Each runs until it shows which, then is stopped.
missing='Не найдены файлы программы'
mkdir -m 700 "$scratch/runtime" # the session's runtime folder, which Qt looks for
player_until() { # PROGRAM STDERR CONDITION...: run PROGRAM until CONDITION holds (20 s at most)
  local program=$1 err=$2
  shift 2
  HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_CACHE_HOME=$scratch/home/.cache \
    XDG_RUNTIME_DIR=$scratch/runtime QT_QPA_PLATFORM=offscreen "$program" ${intro---no-intro} \
    >/dev/null 2>"$err" &
  local pid=$!
  for _ in $(seq 100); do
    "$@" && break
    sleep 0.2
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" || true
}
store=$scratch/home/.config/Tarnwick/Tarnwick.ini
# The loader's log (LD_DEBUG) names each library loaded: the media libraries come with the
# clip's player, from the library folder, and only when the intro is shown.
LD_DEBUG=files player_until "$copy/bin/tarnwick" "$scratch/installed.err" test -f "$store"
[ -f "$store" ] || fail "the installed player did not reach the login window: $(cat "$scratch/installed.err")"
! grep -q "$missing" "$scratch/installed.err" || fail "the installed player missed its data"
! grep -E 'file=.*(intro-clip|Multimedia)' "$scratch/installed.err" ||
  fail "the player loaded the clip's player without the intro"
loaded="file=$copy/bin/../$clip_player \[0\];  dynamically loaded"
LD_DEBUG=files intro= player_until "$copy/bin/tarnwick" "$scratch/intro.err" \
  grep -q "$loaded" "$scratch/intro.err"
grep -q "$loaded" "$scratch/intro.err" || fail "the intro did not load $copy/$clip_player"
mkdir "$scratch/lonely"
cp "$copy/bin/tarnwick" "$scratch/lonely/"
player_until "$scratch/lonely/tarnwick" "$scratch/lonely.err" grep -q "$missing" "$scratch/lonely.err"
grep -q "$missing" "$scratch/lonely.err" || fail "the lonely player did not say what it missed"
grep -qxF "$scratch/lonely" "$scratch/lonely.err" || fail "$(cat "$scratch/lonely.err")"
for folder in "$scratch/share/games/tarnwick" "$scratch/share/tarnwick"; do
  grep -qxF "$folder" "$scratch/lonely.err" || fail "$(cat "$scratch/lonely.err")"
done

echo "installed tree, desktop files and the installed runner: all as expected"

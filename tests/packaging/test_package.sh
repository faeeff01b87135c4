#!/usr/bin/env bash
# Packs tavlo as a Debian package from the build folder given as $1, unpacks it into a scratch
# root, checks that every file lies where a freedesktop desktop looks for it, validates the
# desktop entry and the copyright file, has lintian find nothing to warn about and starts the
# unpacked program headless on the unpacked sample lesson.
set -euo pipefail
build="$1"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/tavlo-package.XXXXXX")"
desk=""
cleanup() {
  if [ -n "$desk" ] && kill -0 "$desk" 2>/dev/null; then kill -KILL "$desk" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# What the package holds is built first (nothing happens when it is up to date).
cmake --build "$build" -j2 --target tavlo tavlo_icons tavlo_docs >/dev/null
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >/dev/null
debs=("$scratch"/out/tavlo_*.deb)
[ -f "${debs[0]}" ] || fail "no package was made"
deb="${debs[0]}"

depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6webenginecore6 libqt6webenginecore6-bin libqt6widgets6 libjpeg62-turbo \
              qt6-qpa-plugins qt6-translations-l10n fonts-ipafont-gothic; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "package does not depend on $needed: $depends"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
usr="$root/usr"
for file in bin/tavlo \
            share/applications/tavlo.desktop \
            share/icons/hicolor/scalable/apps/tavlo.svg \
            share/icons/hicolor/16x16/apps/tavlo.png \
            share/icons/hicolor/48x48/apps/tavlo.png \
            share/icons/hicolor/256x256/apps/tavlo.png \
            share/tavlo/help/index.html \
            share/tavlo/examples/lesson/01_タイトル.txt \
            share/tavlo/examples/lesson/水/01_水.txt; do
  [ -f "$usr/$file" ] || fail "missing /usr/$file"
done
[ -x "$usr/bin/tavlo" ] || fail "/usr/bin/tavlo is not executable"
# The web pages: a private library, where the program looks for it, which alone binds the web
# engine.
modules=("$usr"/lib/*/tavlo/libtavlo_web_pages.so)
[ -f "${modules[0]}" ] || fail "missing /usr/lib/<machine>/tavlo/libtavlo_web_pages.so"
if ldd "$usr/bin/tavlo" | grep -qi webengine; then fail "/usr/bin/tavlo links the web engine"; fi
ldd "${modules[0]}" | grep -qi libQt6WebEngineCore || fail "the web pages do not link the web engine"
# Every page and picture the help pages link to is in the package.
for page in "$usr"/share/tavlo/help/*.html; do
  for target in $(grep -o 'href="[^"#:]*"\|src="[^"#:]*"' "$page" | sed 's/^[a-z]*="//; s/"$//'); do
    [ -e "$usr/share/tavlo/help/$target" ] || fail "$(basename "$page") links to missing $target"
  done
done
file -b --mime-type "$usr/share/icons/hicolor/48x48/apps/tavlo.png" | grep -q image/png \
  || fail "48x48 icon is not a PNG"

desktop-file-validate "$usr/share/applications/tavlo.desktop" || fail "desktop entry is not valid"
# File managers offer the program for a folder only when the entry says it opens folders, and
# the folder reaches the program only through a field code on the Exec line.
grep -q '^MimeType=\(.*;\)\?inode/directory;' "$usr/share/applications/tavlo.desktop" \
  || fail "desktop entry does not open folders (MimeType)"
grep -Eq '^Exec=tavlo %[fFuU]$' "$usr/share/applications/tavlo.desktop" \
  || fail "desktop entry's Exec line takes no folder"
grep -q '^Name\[ja\]=' "$usr/share/applications/tavlo.desktop" || fail "no Japanese name"
grep -q '^Comment\[ja\]=' "$usr/share/applications/tavlo.desktop" || fail "no Japanese comment"

# The copyright file in the machine-readable format: a Format line in the header paragraph,
# then Files paragraphs, each with its Copyright and License.
copyright="$usr/share/doc/tavlo/copyright"
[ -f "$copyright" ] || fail "missing /usr/share/doc/tavlo/copyright"
awk '
  BEGIN { paragraph = 0; fresh = 1 }
  /^[ \t]*$/ { fresh = 1; next }
  fresh { paragraph++; fresh = 0 }
  /^#/ { next }
  /^[ \t]/ { if (!field) bad = "continuation line without a field: " $0; next }
  /^[A-Za-z0-9-]+:/ {
    field = substr($0, 1, index($0, ":") - 1)
    if (paragraph == 1 && field == "Format" &&
        $0 ~ /^Format: https?:\/\/www\.debian\.org\/doc\/packaging-manuals\/copyright-format\/1\.0\/?$/)
      format = 1
    if (paragraph > 1 && field == "Files") { files++; open_files[paragraph] = 1 }
    if (field == "Copyright") copyrights[paragraph] = 1
    if (field == "License") licenses[paragraph] = 1
    next
  }
  { bad = "not a field: " $0 }
  END {
    if (bad) { print bad; exit 1 }
    if (!format) { print "no Format line in the header paragraph"; exit 1 }
    if (!files) { print "no Files paragraph"; exit 1 }
    for (p in open_files)
      if (!(p in copyrights) || !(p in licenses)) {
        print "Files paragraph " p " lacks Copyright or License"; exit 1
      }
  }' "$copyright" || fail "copyright file is not in the machine-readable format"

# Lintian: no error and no warning (its exit status is 1 for those, 2 when it could not run).
lintian_log="$scratch/lintian.log"
if ! lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$lintian_log" 2>&1; then
  cat "$lintian_log" >&2
  fail "lintian reports errors or warnings"
fi

"$usr/bin/tavlo" --version | grep -q '^tavlo ' || fail "installed --version"

# A copy of the sample lesson, so that the desk's saves stay in the scratch folder.
lesson="$scratch/lesson"
cp -a "$usr/share/tavlo/examples/lesson" "$lesson"
# The desk writes what it shows to the observation file after each change-poll tick.
observe="$scratch/observe.json"
QT_QPA_PLATFORM=offscreen TAVLO_OBSERVE_FILE="$observe" "$usr/bin/tavlo" "$lesson" \
  >"$scratch/desk.log" 2>&1 &
desk=$!
sleep 3
for _ in $(seq 1 20); do
  if [ -f "$observe" ] && grep -q '01_タイトル.txt' "$observe"; then break; fi
  sleep 0.5
done
grep -q '01_タイトル.txt' "$observe" 2>/dev/null || fail "the installed desk did not show the lesson"
if ! kill -0 "$desk" 2>/dev/null; then
  cat "$scratch/desk.log" >&2
  fail "the installed desk ended on its own"
fi
if grep -qi webengine "/proc/$desk/maps"; then fail "the desk loaded the web engine without a page"; fi
kill -TERM "$desk"
wait "$desk" || true
desk=""

# A folder with a web window: the installed program finds its web pages and shows the page.
rm -f "$observe"
QT_QPA_PLATFORM=offscreen TAVLO_OBSERVE_FILE="$observe" "$usr/bin/tavlo" "$lesson/水/" \
  >"$scratch/web.log" 2>&1 &
desk=$!
for _ in $(seq 1 60); do
  if [ -f "$observe" ] && grep -q '"webShown": *true' "$observe"; then break; fi
  sleep 0.5
done
grep -q '"webShown": *true' "$observe" 2>/dev/null || fail "the installed desk showed no web window"
grep -q "$usr/lib/.*/tavlo/libtavlo_web_pages.so" "/proc/$desk/maps" \
  || fail "the installed desk did not load its own web pages"
kill -TERM "$desk"
wait "$desk" || true
desk=""
echo "package ok: $(basename "$deb")"

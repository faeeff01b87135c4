#!/usr/bin/env bash
# Shows that two tavlo binaries draw the same screens: each binary is run on the same five
# scenes under a virtual 1920 x 1080 screen, and the screenshots are compared pixel by pixel.
#   bash scripts/compare_screenshots.sh BEFORE-BINARY AFTER-BINARY [OUT-FOLDER]
# Scenes: the sample lesson's desk; a desk of 60 varied cards; the card editor open on a card;
# the note editor open on a card's note; the background settings dialog. The fixtures are made
# fresh (scripts/screenshot_scenes/make_fixtures.sh) and copied to the same path for every run.
# Prints the number of differing pixels per scene and a final line; exits 0 only when every
# scene was shot with both binaries and no pixel differs. OUT-FOLDER (default: a new temporary
# folder) keeps before/, after/ and diff/ pictures and the logs.
# TAVLO_SHOTS_SCENES="lesson desk60" limits the run to some scenes. TAVLO_SHOTS_DEBUG_RECOLOUR=1
# makes one card of the 60-card desk a different colour in the AFTER run only, to see the
# comparison fail.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

usage() {
  echo "usage: $0 BEFORE-BINARY AFTER-BINARY [OUT-FOLDER]" >&2
  exit 2
}
[ $# -ge 2 ] && [ $# -le 3 ] || usage
before=$(realpath "$1") after=$(realpath "$2")
for b in "$before" "$after"; do
  [ -f "$b" ] && [ -x "$b" ] || { echo "compare_screenshots.sh: not an executable: $b" >&2; exit 2; }
done
for tool in xvfb-run xdotool import compare convert identify md5sum setsid timeout; do
  command -v "$tool" >/dev/null || { echo "compare_screenshots.sh: $tool is missing (bash scripts/setup.sh)" >&2; exit 2; }
done

out="${3:-}"
if [ -z "$out" ]; then
  out="$(mktemp -d "${TMPDIR:-/tmp}/tavlo-compare.XXXXXX")"
else
  mkdir -p "$out"
  out="$(realpath "$out")"
fi
rm -rf "$out/before" "$out/after" "$out/diff"
mkdir -p "$out/before" "$out/after" "$out/diff"

work="$(mktemp -d "${TMPDIR:-/tmp}/tavlo-scenes.XXXXXX")"
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

scenes=(${TAVLO_SHOTS_SCENES:-lesson desk60 card_editor note_editor background})

bash "$here/screenshot_scenes/make_fixtures.sh" "$work/fixtures"
fixtures_after="$work/fixtures"
if [ -n "${TAVLO_SHOTS_DEBUG_RECOLOUR:-}" ]; then
  # The one deliberate difference: card c11 of the 60-card desk turns from money green (12)
  # to silver (8) for the AFTER run.
  cp -r "$work/fixtures" "$work/fixtures-after"
  sed -i 's/,12011,/,8011,/' "$work/fixtures-after/desk60/c11.txt"
  cmp -s "$work/fixtures/desk60/c11.txt" "$work/fixtures-after/desk60/c11.txt" &&
    { echo "compare_screenshots.sh: the debug recolouring changed nothing" >&2; exit 2; }
  fixtures_after="$work/fixtures-after"
fi

# shoot SIDE BINARY FIXTURES SCENE: one scene in an X server of its own; the run folder's path
# is the same for both binaries.
shoot() {
  timeout --kill-after=10 240 \
    xvfb-run -a -s "-screen 0 1920x1080x24" \
    timeout --kill-after=10 200 \
    bash "$here/screenshot_scenes/shoot_scene.sh" "$4" "$2" "$3" "$work/run" "$out/$1"
}

declare -A ok
for scene in "${scenes[@]}"; do
  for side in before after; do
    if [ "$side" = before ]; then bin=$before fx="$work/fixtures"; else bin=$after fx=$fixtures_after; fi
    if shoot "$side" "$bin" "$fx" "$scene" 2>>"$out/$side/errors.log"; then
      ok[$side.$scene]=1
    else
      ok[$side.$scene]=0
    fi
  done
done

# ae A B: the number of differing pixels (ImageMagick's absolute error count, no fuzz).
ae() {
  local n
  n=$(compare -precision 15 -metric AE "$1" "$2" null: 2>&1 >/dev/null) || true
  [[ "$n" =~ ^[0-9]+$ ]] || n=""
  echo "$n"
}
pictures() { # SIDE SCENE: the scene's pictures (one, or two blink phases)
  local p
  for p in "$out/$1/$2.png" "$out/$1/$2.alt.png"; do [ -e "$p" ] && echo "$p"; done
  return 0
}

failed=0
differing=0
for scene in "${scenes[@]}"; do
  if [ "${ok[before.$scene]}" != 1 ] || [ "${ok[after.$scene]}" != 1 ] ||
    [ ! -e "$out/before/$scene.png" ] || [ ! -e "$out/after/$scene.png" ]; then
    printf '%-12s FAILED (screenshot missing: see %s/*/%s.log)\n' "$scene" "$out" "$scene"
    failed=$((failed + 1))
    continue
  fi
  # Every picture of one side against the nearest of the other, both ways; the worst counts.
  # A scene whose caret blinks on one side only differs.
  worst=0
  broken=0
  mapfile -t bp < <(pictures before "$scene")
  mapfile -t ap < <(pictures after "$scene")
  for pair in "bp ap" "ap bp"; do
    read -r from to <<<"$pair"
    declare -n fromList=$from toList=$to
    for f in "${fromList[@]}"; do
      best=""
      for t in "${toList[@]}"; do
        n=$(ae "$f" "$t")
        if [ -z "$n" ]; then broken=1; continue; fi
        if [ -z "$best" ] || [ "$n" -lt "$best" ]; then best=$n; fi
      done
      [ -n "$best" ] && [ "$best" -gt "$worst" ] && worst=$best
    done
    unset -n fromList toList
  done
  if [ "$broken" -eq 1 ]; then
    printf '%-12s FAILED (compare could not read the pictures)\n' "$scene"
    failed=$((failed + 1))
    continue
  fi
  phases=""
  [ "${#bp[@]}" -eq 2 ] || [ "${#ap[@]}" -eq 2 ] && phases=" (caret blink: ${#bp[@]} and ${#ap[@]} pictures)"
  printf '%-12s %d different pixels%s\n' "$scene" "$worst" "$phases"
  if [ "$worst" -gt 0 ]; then
    differing=$((differing + 1))
    compare "$out/before/$scene.png" "$out/after/$scene.png" "$out/diff/$scene.png" 2>/dev/null || true
  fi
done

total=${#scenes[@]}
if [ "$failed" -eq 0 ] && [ "$differing" -eq 0 ]; then
  echo "SAME: all $total scenes identical (pictures in $out)"
  exit 0
fi
echo "DIFFERENT: $differing of $total scenes differ, $failed failed (pictures in $out)"
exit 1

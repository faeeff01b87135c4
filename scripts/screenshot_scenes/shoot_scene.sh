#!/usr/bin/env bash
# Takes the screenshot of one scene of the screenshot comparison, inside an X server that is
# already running (scripts/compare_screenshots.sh starts one per scene with xvfb-run):
#   bash shoot_scene.sh SCENE BINARY FIXTURES RUN-FOLDER OUT-FOLDER
# SCENE is one of: lesson desk60 card_editor note_editor background. The scene's fixture folder
# is copied from FIXTURES into RUN-FOLDER (emptied first, so that every run opens the same
# bytes at the same path), BINARY is started on it with a fresh home, driven with xdotool, and
# once the screen has settled OUT-FOLDER/SCENE.png is written; a text caret blinking in the
# front window gives a second, alternating picture, written as OUT-FOLDER/SCENE.alt.png.
# Exits non-zero, and writes no picture, when anything on the way fails.
set -euo pipefail
scene=$1 bin=$2 fixtures=$3 run=$4 out=$5

log="$out/$scene.log"
shots="$out/$scene.shots"
mkdir -p "$out"
rm -rf "$shots" "$out/$scene.png" "$out/$scene.alt.png"
mkdir -p "$shots"
: >"$log"

pid=""
cleanup() {
  if [ -n "$pid" ]; then
    # The desk runs in a process group of its own: this ends it and the web engine's helpers.
    kill -TERM -- "-$pid" 2>/dev/null || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      kill -0 -- "-$pid" 2>/dev/null || break
      sleep 0.3
    done
    kill -KILL -- "-$pid" 2>/dev/null || true
  fi
  rm -rf "$shots"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

say() { echo "$scene: $*" >>"$log"; }
fail() {
  say "FAILED: $*"
  echo "$scene: $*" >&2
  exit 1
}

case "$scene" in
lesson | card_editor) folder=lesson ;;
desk60) folder=desk60 ;;
note_editor | background) folder=room ;;
*) fail "unknown scene" ;;
esac

rm -rf "$run"
mkdir -p "$run/home/.config" "$run/home/.cache" "$run/home/.local/share" "$run/runtime"
chmod 700 "$run/runtime"
cp -r "$fixtures/$folder" "$run/$folder"
home="$run/$folder"

source "$(dirname "${BASH_SOURCE[0]}")/../program_windows.sh"
window_count() { windows '' | wc -l; }
alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended (see $log)"; }
# wait_count N [TIMEOUT]: until exactly N windows of the program are visible.
wait_count() {
  local deadline=$((SECONDS + ${2:-30}))
  while [ "$(window_count)" -ne "$1" ]; do
    alive
    [ "$SECONDS" -lt "$deadline" ] || fail "expected $1 visible windows, have $(window_count)"
    sleep 0.2
  done
}
# The mouse rests in the bottom-left corner, over the bare desk, between steps: no hover
# highlight and no tooltip in any scene.
park() { xdotool mousemove 0 1079; }
click() { # X Y [BUTTON]
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool click "${3:-1}"
  park
}
# The centre of a card on the 1920 x 1080 desk (the frame's units are the desk's pixels).
centre() {
  head -c 600 "$home/$1" | sed 's/^\xEF\xBB\xBF//' |
    awk -F, '{ sub(/^<POSTER="[^"]*"/, "", $0); split($0, f, ","); print int(f[2] + f[4] / 2), int(f[3] + f[5] / 2) }'
}
# The place of a window on the screen: prints X Y.
place() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y"
}

# settle: takes screenshots until the screen holds still, then keeps the last one. Still means
# the last $keep shots are all the same picture, or alternate between two pictures several
# times (a text caret blinking); a change that merely happened once is not still. A shot that
# is not the full screen, or is one flat colour, fails the scene.
settle() {
  local keep=12 deadline=$((SECONDS + 60)) n=0 sig
  local -a sigs=()
  while :; do
    alive
    n=$((n + 1))
    import -window root "ppm:$shots/$n.ppm" 2>>"$log" || fail "import failed"
    sig=$(md5sum <"$shots/$n.ppm" | cut -c1-32)
    sigs+=("$sig")
    [ -e "$shots/$sig.ppm" ] || cp "$shots/$n.ppm" "$shots/$sig.ppm"
    rm -f "$shots/$n.ppm"
    if [ "${#sigs[@]}" -ge "$keep" ]; then
      local -a last=("${sigs[@]: -$keep}")
      local distinct switches=0 i
      distinct=$(printf '%s\n' "${last[@]}" | sort -u)
      for ((i = 1; i < keep; i++)); do
        [ "${last[i]}" = "${last[i - 1]}" ] || switches=$((switches + 1))
      done
      local states
      states=$(printf '%s\n' "$distinct" | wc -l)
      if [ "$states" -eq 1 ]; then
        save "$sig" "$scene.png"
        say "settled after $n shots"
        return 0
      fi
      if [ "$states" -eq 2 ] && [ "$switches" -ge 3 ]; then
        local a b
        a=$(printf '%s\n' "$distinct" | sed -n 1p)
        b=$(printf '%s\n' "$distinct" | sed -n 2p)
        if [ "$(printf '%s\n' "${last[@]}" | grep -c "$a")" -ge 3 ] &&
          [ "$(printf '%s\n' "${last[@]}" | grep -c "$b")" -ge 3 ]; then
          save "$a" "$scene.png"
          save "$b" "$scene.alt.png"
          say "settled after $n shots, alternating between two pictures"
          return 0
        fi
      fi
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "the screen did not settle"
    sleep 0.15
  done
}
save() { # SIGNATURE NAME
  local size colours
  read -r size colours < <(identify -format '%wx%h %k\n' "$shots/$1.ppm")
  [ "$size" = "1920x1080" ] || fail "the shot is $size, not the whole screen"
  [ "$colours" -ge 8 ] || fail "the shot is blank ($colours colours)"
  convert "$shots/$1.ppm" "$out/$2"
}

# A fresh home and settings; nothing of the caller's environment reaches the program.
park
env -i PATH="$PATH" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" LANG=C.UTF-8 \
  HOME="$run/home" XDG_CONFIG_HOME="$run/home/.config" XDG_CACHE_HOME="$run/home/.cache" \
  XDG_DATA_HOME="$run/home/.local/share" XDG_RUNTIME_DIR="$run/runtime" \
  QT_QPA_PLATFORM=xcb QT_FONT_DPI=96 QTWEBENGINE_DISABLE_SANDBOX=1 \
  setsid "$bin" "$home" >>"$log" 2>&1 &
pid=$!
started=$SECONDS
say "started $bin on $home (pid $pid)"

# The desk (its web window and file list are parts of it); the splash, shown for 1500 ms, is
# gone once no other window is left.
desk_windows=1
wait_window '^tavlo$' >/dev/null
wait_count "$desk_windows"
while [ $((SECONDS - started)) -lt 3 ]; do sleep 0.2; done

# What the scene shows: the name of its front window and how many windows are up.
front='^tavlo$'
count=1
case "$scene" in
lesson | desk60) ;;
card_editor | note_editor)
  # Right-click the card, then the card menu's "カードの編集" (its fifth item).
  card=01_タイトル.txt
  [ "$scene" = note_editor ] && card=01_ノート.txt
  read -r x y < <(centre "$card")
  click "$x" "$y" 3
  wait_count $((desk_windows + 1))
  sleep 0.5
  xdotool key Down Down Down Down Down
  sleep 0.3
  xdotool key Return
  front="/$folder/${card:0:3}"
  count=2
  editor=$(wait_window "$front")
  if [ "$scene" = note_editor ]; then
    # The card editor's "編集" (731 x 540; the button at 608,498, 114 x 20) edits the
    # linked note.
    read -r ex ey < <(place "$editor")
    sleep 0.5
    click $((ex + 665)) $((ey + 508))
    front='\.html$'
    count=3
    wait_window "$front" >/dev/null
  fi
  ;;
background)
  # The toolbar's background button (SpeedButton6), sixth from the top of the right column.
  click 1898 274
  front="/$folder/?\$"
  count=2
  wait_window "$front" >/dev/null
  ;;
esac
wait_count "$count"
sleep 0.5
settle
# The picture kept shows the scene only if its windows are still the ones it needs.
[ -n "$(windows "$front")" ] && [ "$(window_count)" -eq "$count" ] ||
  { rm -f "$out/$scene.png" "$out/$scene.alt.png"; fail "the scene's windows changed while it settled"; }
say "windows: $(for w in $(windows ''); do printf '[%s] ' "$(xdotool getwindowname "$w")"; done)"

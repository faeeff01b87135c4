#!/usr/bin/env bash
# Makes the screenshots of the first-lesson guide (resources/help/first_lesson.html) from the
# real program, under a virtual 1920 x 1080 screen: a lesson is built from an empty folder as a
# teacher would, through the desk's own buttons, dialogs and menus, driven with xdotool, and
# each step is photographed. The pictures are written to resources/help/images/guide_*.png;
# commit them. Run it after changing what these windows look like.
#   bash scripts/guide_screenshots.sh [BUILD-FOLDER]     (default: build/)
# With TAVLO_SHOTS_KEEP=FOLDER the full-size screenshots are also left there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"

if [ -z "${TAVLO_SHOTS_INNER:-}" ]; then
  bash "$root/scripts/setup.sh"
  cmake --build "$build" --target tavlo >/dev/null
  exec env TAVLO_SHOTS_INNER=1 xvfb-run -a -s "-screen 0 1920x1080x24" \
    bash "${BASH_SOURCE[0]}" "$build"
fi

out="$root/resources/help/images"
mkdir -p "$out"
work="$(mktemp -d "${TMPDIR:-/tmp}/tavlo-guide.XXXXXX")"
keep="${TAVLO_SHOTS_KEEP:-}"
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    # The desk runs in a process group of its own: this ends it and the web engine's helpers.
    kill -TERM -- "-$pid" 2>/dev/null || true
    sleep 1
    kill -KILL -- "-$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

fail() {
  echo "guide_screenshots.sh: $*" >&2
  [ -f "$work/desk.log" ] && tail -20 "$work/desk.log" >&2
  exit 1
}

# --- The lesson folder, with what it is made from put in it beforehand: two photos and the
# sample lesson's blackboard picture. It has no cards yet.
lesson="$work/理科"

mkdir -p "$lesson" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
convert -seed 3 -size 640x480 plasma:forestgreen-skyblue -blur 0x2 -strip -quality 85 \
  "$lesson/葉の観察.jpg"
convert -seed 11 -size 640x480 plasma:orange-firebrick -blur 0x2 -strip -quality 85 \
  "$lesson/炎色反応.jpg"
cp "$root/examples/lesson/黒板.jpg" "$lesson/黒板.jpg"

# --- Driving the program.
source "$root/scripts/program_windows.sh"
alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended"; }
# wait_gone REGEX: until no visible window has a matching name.
wait_gone() {
  local deadline=$((SECONDS + 30))
  while [ -n "$(windows "$1")" ]; do
    alive
    [ "$SECONDS" -lt "$deadline" ] || fail "the window named like '$1' stayed"
    sleep 0.2
  done
}
# The place of a window on the screen: prints X Y.
place() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y"
}
# The mouse rests in the bottom-left corner between steps: no hover highlight, no tooltip.
park() { xdotool mousemove 0 1079; sleep 0.5; }
click() { # X Y [BUTTON [PAUSE]]
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool click "${3:-1}"
  sleep "${4:-1}"
}
type_text() { xdotool type --delay 50 "$1"; }
# drag X0 Y0 X1 Y1: a card pressed, held past the 0.3 s of a click, moved in small steps (the
# desk skips single jumps of more than 10 pixels), each its own event: moves that queue up are
# merged into one longer jump, and the card would stay behind.
drag() {
  local x=$1 y=$2 tx=$3 ty=$4 dx dy
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.5
  while [ "$x" -ne "$tx" ] || [ "$y" -ne "$ty" ]; do
    dx=$((tx - x)) dy=$((ty - y))
    [ "$dx" -gt 8 ] && dx=8
    [ "$dx" -lt -8 ] && dx=-8
    [ "$dy" -gt 8 ] && dy=8
    [ "$dy" -lt -8 ] && dy=-8
    x=$((x + dx)) y=$((y + dy))
    xdotool mousemove "$x" "$y"
    sleep 0.02
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.5
}
# pen X Y X Y ...: one pen stroke through the points, on the bare desk.
pen() {
  local x=$1 y=$2 tx ty i
  shift 2
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool mousedown 1
  while [ $# -ge 2 ]; do
    tx=$1 ty=$2
    shift 2
    for i in 1 2 3 4 5 6 7 8; do
      xdotool mousemove $((x + (tx - x) * i / 8)) $((y + (ty - y) * i / 8))
    done
    x=$tx y=$ty
  done
  xdotool mouseup 1
  sleep 0.3
}
# menu_item X Y N [KEEP]: a right press at X,Y opens a menu; its N-th item is chosen with the
# keys, or with KEEP only highlighted (the menu stays open for a picture).
menu_item() {
  click "$1" "$2" 3 0.8
  local i
  for ((i = 0; i < $3; i++)); do xdotool key Down; done
  sleep 0.4
  [ -n "${4:-}" ] && return 0
  xdotool key Return
  sleep 0.8
}

shot() {
  import -window root "$work/$1.png"
  if [ -n "$keep" ]; then mkdir -p "$keep" && cp "$work/$1.png" "$keep/"; fi
}
# save SHOT CROP [SCALE]: a part of a screenshot, scaled (percent), as a PNG for the guide.
save() {
  convert "$work/$1.png" -crop "$2" +repage -resize "${3:-100}%" -strip \
    -define png:compression-level=9 "$out/guide_$1.png"
}
# The text-card window (the desk's "札" button): at 20,540 on a 1920 x 1080 desk, its text
# area (the new card's place) on its top row, "文字カード" right of it, the buttons below.
cards_window() {
  click 1898 318 1 0.5
  wait_window "/$(basename "$1")/\$" >/dev/null
  sleep 0.5
}
folder_now="$lesson"
mkdir -p "$out"

# --- The desk, on the empty lesson folder, with a fresh home and settings.
park
env -i PATH="$PATH" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" LANG=C.UTF-8 \
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
  XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime" \
  QT_QPA_PLATFORM=xcb QT_FONT_DPI=96 QTWEBENGINE_DISABLE_SANDBOX=1 \
  setsid "$build/tavlo" "$lesson" >"$work/desk.log" 2>&1 &
pid=$!
wait_window '^tavlo$' >/dev/null
sleep 6 # the splash, the first presentation and the web engine's start

# 1. The empty folder says where to start.
shot empty
save empty 1920x1080+0+0 50

# 2. Text cards with chemical notation: "札", the text typed in the text area, "文字カード";
# the window comes again for the next card, made at the same place.
cards_window "$folder_now"
type_text "H2O"
park
shot text_window
save text_window 520x260+0+490
click 437 568 1 2 # 文字カード: the card lands where the text area was
type_text "SO42-"
click 437 568 1 2
xdotool key Escape
wait_gone "/$(basename "$folder_now")/\$"
drag 214 569 640 169 # the newer card lies on top
drag 214 569 214 169
park
shot text_card
save text_card 900x110+0+115

# 3. Picture cards from photos: "画像拡大", two photos chosen at once in the file dialog.
cards_window "$folder_now"
click 190 689 1 0.5 # 画像拡大
dialog=$(wait_window '^開く$')
sleep 1
type_text '"葉の観察.jpg" "炎色反応.jpg"'
sleep 0.5
park
shot picture_dialog
read -r dx dy < <(place "$dialog")
save picture_dialog "636x412+$dx+$dy"
xdotool key Return
wait_gone '^開く$'
sleep 2
xdotool key Escape
wait_gone "/$(basename "$folder_now")/\$"
# The two cards stand side by side at the text area's place; each is dragged to its own.
drag 120 640 700 370
drag 330 640 1100 370
park
shot picture_cards
save picture_cards 1920x1080+0+0 50

# 4. A sub-folder and its back card: "文字分岐" makes a card that opens the folder of its
# name; inside it, a text card whose link is "<" leads back.
cards_window "$folder_now"
type_text "実験"
click 137 689 1 1.5 # 文字分岐
xdotool key Escape
wait_gone "/$(basename "$folder_now")/\$"
drag 214 569 900 760
park
shot branch_card
save branch_card 1920x1080+0+0 50
click 900 760 1 3 # into 実験
folder_now="$lesson/実験"
cards_window "$folder_now"
type_text "もどる"
click 340 689 1 0.3 # 編集: the card editor follows
click 437 568 1 0.5 # 文字カード
editor=$(wait_window '/もどる\.txt$')
read -r ex ey < <(place "$editor")
sleep 0.5
click $((ex + 392)) $((ey + 300)) 1 0.3 # the green card colour
click $((ex + 380)) $((ey + 437)) 1 0.3 # the link field
type_text "<"
park
shot back_card_editor
save back_card_editor "731x540+$ex+$ey"
click $((ex + 548)) $((ey + 527)) 1 1 # 保存・提案
wait_gone '/もどる\.txt$'
xdotool key Escape
wait_gone "/$(basename "$folder_now")/\$"
drag 214 569 200 960
park
shot sub_folder
save sub_folder 1920x1080+0+0 50
click 200 956 1 3 # もどる: home again
folder_now="$lesson"

# 5. A note with a quiz: a card made with "編集", its editor's "HTML作成" opens the note
# editor; the blanks are written in half-width parentheses.
cards_window "$folder_now"
type_text "まとめの問題"
click 340 689 1 0.3
click 437 568 1 0.5
editor=$(wait_window '/まとめの問題\.txt$')
read -r ex ey < <(place "$editor")
sleep 0.5
click $((ex + 488)) $((ey + 300)) 1 0.3 # the red card colour
click $((ex + 548)) $((ey + 507)) 1 1   # HTML作成
note=$(wait_window '/まとめの問題\.html$')
read -r nx ny < <(place "$note")
sleep 1
click $((nx + 587)) $((ny + 12)) 1 0.3 # TITLE
type_text "まとめの問題"
click $((nx + 534)) $((ny + 59)) 1 0.3 # the big heading
type_text "水と二酸化炭素"
click $((nx + 560)) $((ny + 527)) 1 0.3 # the text
for line in "1. 水の化学式は (H2O) です。" "2. 水素の元素記号は (H/Ｈ) です。" \
  "3. 二酸化炭素を石灰水に通すと (白|白/青/赤) くにごります。" "【解答】" \
  "1. H2O　2. H　3. 白" "【ヒント】" "教科書の図を見よう。"; do
  type_text "$line"
  xdotool key Return
done
park
shot note_editor
save note_editor "1280x560+$nx+$ny" 75
click $((nx + 39)) $((ny + 12)) 1 2 # 上書き保存
wait_gone '/まとめの問題\.html$'
click $((ex + 548)) $((ey + 527)) 1 1 # 保存・提案
wait_gone '/まとめの問題\.txt$'
xdotool key Escape
wait_gone "/$(basename "$folder_now")/\$"
drag 214 569 1300 760
click 1300 760 1 3 # the card opens its note, the quiz a page of the web viewer
wait_window '/まとめの問題\.html$' >/dev/null
sleep 3
park
shot quiz
save quiz 1230x400+0+0 75
xdotool key Escape
wait_gone '/まとめの問題\.html$'

# 6. A background picture: "背", "画像を背景に設定", the picture chosen.
click 1898 273 1 1.5
dialog=$(wait_window "/$(basename "$folder_now")/\$")
read -r bx by < <(place "$dialog")
park
shot background_dialog
save background_dialog "640x496+$bx+$by"
click $((bx + 70)) $((by + 76)) 1 1 # 画像を背景に設定
wait_window '^画像を背景に設定$' >/dev/null
sleep 1
type_text "黒板.jpg"
xdotool key Return
wait_gone '^画像を背景に設定$'
sleep 3
park
shot background
save background 1920x1080+0+0 50

# 7. Pens, and erasing one colour: the pen menu (a right click on the bare desk) chooses the
# colour; its erase item takes away the strokes of the chosen colour only.
menu_item 1500 650 2 # 赤ペン
pen 30 115 220 105 410 115 432 170 400 220 220 230 30 220 8 168 30 115
menu_item 1500 650 3 # 青ペン
pen 710 810 1490 810
pen 1100 830 1490 830
park
shot pens
save pens 1920x1080+0+0 50
menu_item 1500 650 2 # 赤ペン again: the erase item names red
menu_item 1500 650 10 keep
shot pen_menu
save pen_menu 400x420+1400+600
xdotool key Return
sleep 1
park
shot pens_erased
save pens_erased 1920x1080+0+0 50
click 1898 407 1 0.5 # 筆: the pen off

# 8. Capture and print: "写" opens the capture menu; "キャプチャー" freezes the screen, a
# rectangle drawn on it goes to the clipboard and, named, into a picture file.
click 1898 543 1 1
shot capture_menu
save capture_menu 500x220+1420+500
xdotool key Down Return
wait_window '^名前を付けて保存$' >/dev/null
sleep 1
xdotool mousemove 560 280
sleep 0.2
xdotool mousedown 1
for i in $(seq 1 20); do xdotool mousemove $((560 + i * 33)) $((280 + i * 10)); done
sleep 0.5
shot clip
save clip 1920x1080+0+0 50
xdotool mouseup 1
sleep 2
type_text "写真の記録"
xdotool key Return
sleep 2
[ -f "$lesson/写真の記録.jpg" ] || fail "the clip was not saved"
xdotool key ctrl+p
dialog=$(wait_window '^印刷$')
read -r px py < <(place "$dialog")
sleep 0.5
park
shot print_dialog
save print_dialog "389x183+$px+$py"
xdotool key Escape
wait_gone '^印刷$'
sleep 1
# Another program's window: "背", "他をクリップ" moves the desk up and leaves the small red
# capture window; its "×" (or Escape) brings the desk back.
click 1898 273 1 1.5
dialog=$(wait_window "/$(basename "$folder_now")/\$")
read -r bx by < <(place "$dialog")
click $((bx + 590)) $((by + 76)) 1 2 # 他をクリップ
park
shot capture_window
save capture_window 160x60+0+0 200
click 96 25 1 1.5 # ×

# 9. Sharing the folder: the desk menu's "フォルダ→【マイデスク】[>DL]" copies it.
click 1898 26 1 1
for i in 1 2 3; do xdotool key Down; done
sleep 0.4
shot desk_menu_copy
save desk_menu_copy 460x300+1460+0
xdotool key Escape
sleep 0.5

alive
echo "tavlo: guide screenshots written to $out"

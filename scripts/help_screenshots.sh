#!/usr/bin/env bash
# Makes the screenshots of the help pages (resources/help/images/) from the real program on the
# sample lesson, under a virtual 1920 x 1080 screen, so that the pictures show the program as it
# is. Run it after changing what the desk looks like, and commit the pictures it writes.
#   bash scripts/help_screenshots.sh [BUILD-FOLDER]     (default: build/)
# With TAVLO_SHOTS_KEEP=FOLDER it also leaves the full-size screenshots there, among them the
# desk's web window showing the bundled help after its help button was pressed.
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
work="$(mktemp -d "${TMPDIR:-/tmp}/tavlo-shots.XXXXXX")"
keep="${TAVLO_SHOTS_KEEP:-}"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    sleep 1
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

lesson="$work/lesson"
cp -a "$root/examples/lesson" "$lesson"

# The centre of a card on a 1920 x 1080 desk: the desk's pixels are the stored frame's units.
centre() {
  head -c 400 "$lesson/$1" | sed 's/^\xEF\xBB\xBF//' |
    awk -F, '{ sub(/^<POSTER="[^"]*"/, "", $0); split($0, f, ","); print int(f[2] + f[4] / 2), int(f[3] + f[5] / 2) }'
}
click() { xdotool mousemove "$1" "$2" click "${3:-1}"; sleep "${4:-1}"; }
shot() {
  import -window root "$work/$1.png"
  if [ -n "$keep" ]; then mkdir -p "$keep" && cp "$work/$1.png" "$keep/"; fi
}
# save SHOT NAME CROP WIDTH: a part of a screenshot, scaled, as a small JPEG for the help.
save() {
  convert "$work/$1.png" -crop "$3" +repage -resize "$4x" -strip -quality 82 "$out/$2.jpg"
}

if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
QT_FONT_DPI=96 "$build/tavlo" "$lesson" >"$work/desk.log" 2>&1 &
pid=$!
sleep 6 # the splash, the first presentation and the web engine's start

# The home panel.
xdotool mousemove 1910 1070
sleep 0.5
shot desk
save desk desk 1920x1080+0+0 960

# The desk menu under the menu button (top right).
click 1898 26 1 1.5
shot desk_menu
save desk_menu desk_menu 440x250+1480+0 440
xdotool key Escape
sleep 1

# The card menu of the title card.
read -r x y < <(centre 01_タイトル.txt)
click "$x" "$y" 3 1.5
shot card_menu
save card_menu card_menu 340x220+$((x - 200))+$((y - 5)) 340
xdotool key Escape
sleep 0.5
xdotool key Escape
sleep 1

# The ions panel: chemical notation on cards.
read -r x y < <(centre 03_イオン.txt)
click "$x" "$y" 1 4
xdotool mousemove 1910 1070
sleep 0.5
shot ions
save ions ions 1920x1080+0+0 800

# Back home, then into the water panel, which has a web window.
click 1888 83 1 4
read -r x y < <(centre 02_水.txt)
click "$x" "$y" 1 6
xdotool mousemove 1910 1070
sleep 0.5
shot water
save water toolbar 124x580+1796+0 124

# The help button at the right end of the web window's strip (水/html.ini: the window spans
# 1000..1800 and 80..840) shows the help in the web window: the bundled pages, as the folder
# has no HELP of its own.
click 1786 857 1 4
xdotool mousemove 1910 1070
sleep 0.5
shot web_help

kill -0 "$pid" || { cat "$work/desk.log" >&2; echo "the desk ended early" >&2; exit 1; }
echo "tavlo: screenshots written to $out"

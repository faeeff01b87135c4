#!/usr/bin/env bash
# Writes the folders the screenshot comparison opens, into OUT-FOLDER (which must not exist):
#   lesson/  a copy of the bundled sample lesson
#   desk60/  60 cards: every card colour and text colour, both shapes, transparent, overlapping,
#            marked, peel and stamp cards, chemical markup and four picture cards
#   room/    a folder with a wall picture, a web window and a file list (wall.ini, html.ini,
#            dir.ini) and a card linked to a note
#   bash scripts/screenshot_scenes/make_fixtures.sh OUT-FOLDER
# Every byte written depends on nothing but this script and the sample lesson, so the folders
# made for two runs are the same.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${1:?usage: make_fixtures.sh OUT-FOLDER}"
[ ! -e "$out" ] || { echo "make_fixtures.sh: $out exists already" >&2; exit 2; }
mkdir -p "$out"

stamp="20261201-090000"

# card FOLDER FILE POSITION PICTURE X Y W H COLOUR TEXTCOLOUR STAMP SHAPE MEMO LINK TEXT FLASH MARK PEEL
# One card file: UTF-8 with a byte-order mark, one line ending in CR LF; colour, text colour
# and shape codes carry the card's position.
card() {
  local folder=$1 file=$2 n=$3 pic=$4 x=$5 y=$6 w=$7 h=$8 p=$9 pt=${10} stp=${11} r=${12}
  local memo=${13} link=${14} text=${15} flash=${16} mark=${17} peel=${18}
  printf '\xEF\xBB\xBF<POSTER="%s",%d,%d,%d,%d,%d,%d,%d,%d,"%s","%s","%s","%s","%s",%s,%s,%s>\r\n' \
    "$pic" "$x" "$y" "$w" "$h" $((p * 1000 + n)) $((pt * 1000 + n)) "$stp" $((r * 1000 + n)) \
    "$memo" "$link" "$text" "$file" "$stamp" "$flash" "$mark" "$peel" >"$folder/$file"
}

# settings FILE LINE: a settings file, UTF-8 with a byte-order mark, one line ending in CR LF.
settings() {
  printf '\xEF\xBB\xBF%s\r\n' "$2" >"$1"
}

# Small pictures; -strip keeps dates out of the files.
picture() { # FILE WIDTH HEIGHT FROM TO SHAPE-COLOUR
  convert -size "$2x$3" "gradient:$4-$5" -fill "$6" -stroke black -strokewidth 3 \
    -draw "circle $(($2 / 2)),$(($3 / 2)) $(($2 / 2)),$(($3 / 5))" \
    -draw "rectangle 6,6 $(($2 / 4)),$(($3 / 4))" -strip -quality 90 "$1"
}

# --- 1. The sample lesson.
cp -r "$root/examples/lesson" "$out/lesson"

# --- 2. Sixty cards.
desk="$out/desk60"
mkdir -p "$desk/pics"
picture "$desk/pics/赤.jpg" 160 120 red yellow white
picture "$desk/pics/青.jpg" 200 150 navy skyblue orange
picture "$desk/pics/緑.jpg" 120 160 darkgreen lime magenta
picture "$desk/pics/灰.jpg" 240 135 gray90 gray20 cyan
pictures=("pics\\赤.jpg" "pics\\青.jpg" "pics\\緑.jpg" "pics\\灰.jpg")
texts=("H2O" "Ca2+" "SO42-" "CO2" "NH4+" "理科" "水素" "酸素" "Na+" "Cl-" "あいう" "カード"
  "OH-" "Fe3+" "実験" "/+答え+//*問い*/")
marks=("" "" "★" "" "◎" "" "●" "" "" "◆" "" "▲" "" "▼" "" "")
for i in $(seq 0 59); do
  col=$((i % 10))
  row=$((i / 10))
  x=$((20 + col * 180))
  y=$((20 + row * 170))
  w=160
  h=140
  # Every third card of a row leans into its right neighbour, every seventh over the row below.
  if [ $((i % 3)) -eq 1 ]; then x=$((x - 50)); w=200; fi
  if [ $((i % 7)) -eq 3 ] && [ "$row" -lt 5 ]; then h=210; fi
  colour=$((1 + i % 19)) # 19 is the transparent card
  textcolour=$((1 + (i * 4) % 9))
  shape=$(((i / 2) % 2))
  pic=""
  link=""
  text="${texts[$((i % ${#texts[@]}))]}"
  mark="${marks[$((i % ${#marks[@]}))]}"
  flash=""
  peel=""
  stp=0
  if [ $((i % 15)) -eq 4 ]; then
    pic="${pictures[$((i / 15))]}"
    link="$pic"
    text="写真$((i / 15 + 1))"
  fi
  if [ "$i" -eq 22 ]; then flash="ひらめき"; fi
  if [ "$i" -eq 37 ]; then peel="1"; text="めくる"; fi
  if [ "$i" -eq 48 ]; then stp=1; text="○"; fi
  card "$desk" "$(printf 'c%02d.txt' "$i")" "$i" "$pic" "$x" "$y" "$w" "$h" "$colour" \
    "$textcolour" "$stp" "$shape" "ヒント$i" "$link" "$text" "$flash" "$mark" "$peel"
done
settings "$desk/wall.ini" "<PANEL=\"\",$stamp>"

# --- 3. A folder with all three background layers and a note.
room="$out/room"
mkdir -p "$room"
picture "$room/壁.jpg" 480 270 "#204060" "#206040" "#e0e0a0"
settings "$room/wall.ini" "<PANEL=\"壁.jpg\",$stamp>"
settings "$room/html.ini" "<URL=\"page.html\",$stamp,1040,80,760,480,1>"
settings "$room/dir.ini" "<MASK=\"*.txt;*.html\",\"ファイル一覧\",$stamp,1400,620,400,380>"
cat >"$room/page.html" <<'EOF'
<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>ページ</title>
<style>body{font-family:"IPAPGothic",sans-serif;background:#f0f8ff;margin:20px}
h1{color:#004;font-size:32px}p{font-size:20px}td{border:1px solid #448;padding:4px 10px}</style>
</head><body>
<h1>イオンの表 SO<sub>4</sub><sup>2-</sup></h1>
<table><tr><td>Na<sup>+</sup></td><td>ナトリウムイオン</td></tr>
<tr><td>Ca<sup>2+</sup></td><td>カルシウムイオン</td></tr>
<tr><td>Cl<sup>-</sup></td><td>塩化物イオン</td></tr></table>
<p>動かない、時刻も出さないページ。</p>
</body></html>
EOF
# A note as the note editor writes them: the marker in the head, the fields between the note
# block's markers.
printf '%s\r\n' \
  '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">' \
  '<HTML>' \
  '<HEAD><META NAME="Kivrun_TEXT" >' \
  '<META http-equiv="Content-Type" content="text/html; charset=UTF-8">' \
  '<TITLE>水のノート</TITLE></HEAD>' \
  '<BODY><!--HEDDA_IN--><!--HEDDA_OUT--><!--NOTE_IN--><H1>水 H<SUB>2</SUB>O</H1>' \
  '<H2>水素と酸素</H2>' \
  '<TABLE border="1" ><TBODY>' \
  '<TR>' \
  '<TD colspan="8" >水は水素原子2個と酸素原子1個からできている。</TD></TR>' \
  '</TBODY></TABLE>' \
  '<P></P><P>二酸化炭素は CO<SUB>2</SUB> と書く。<BR>炭酸水素ナトリウムを加熱すると、二酸化炭素が出る。</P><!--NOTE_OUT--><!--FOOTER_IN--><!--FOOTER_OUT-->' \
  '</BODY>' \
  '</HTML>' >"$room/ノート.html"
card "$room" "01_ノート.txt" 0 "" 80 80 480 200 4 5 0 1 "ノートを開く" "ノート.html" "水のノート" "" "" ""
card "$room" "02_水.txt" 1 "" 80 340 300 180 3 1 0 0 "" "" "H2O" "" "★" ""
card "$room" "03_空.txt" 2 "" 420 340 300 180 19 6 0 1 "" "" "透明" "" "" ""

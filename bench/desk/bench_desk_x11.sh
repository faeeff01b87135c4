#!/usr/bin/env bash
# The desk where a teacher feels it, on a real X server (Xvfb 1920 x 1080, the xcb platform):
#  - CPU per pen segment: strokes of 1000 segments at 250 Hz sent as real mouse events (XTest)
#    through the desk window with the pen on, on 10, 60 and 200 cards, without and with a web
#    window shown; the processor time of the desk (with any helper processes it started) and of
#    the X server, read from /proc/PID/stat, beside a bare Qt pen window in the same run, and
#    beside OpenBoard when it is installed;
#  - start to painted: from starting the program to the screen first showing the sample lesson
#    as it settles, beside a bare Qt window;
#  - idle memory: the PSS of the program's process tree on the sample lesson, at rest.
# Each figure is one line ending in "ratio R (goal <= G)" or "R MB (goal <= G)".
#   bash bench/desk/bench_desk_x11.sh BENCH-BUILD-DIR
# (a build with -DTAVLO_BENCH=ON; it holds tavlo and bench/desk/bench_*).
# TAVLO_XBENCH_PARTS="pen start memory" (the default) chooses the parts to run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(realpath "${1:?usage: bench_desk_x11.sh BENCH-BUILD-DIR}")"
drive="$build/bench/desk/bench_x11_drive"
bare="$build/bench/desk/bench_bare_pen"
deskbench="$build/bench/desk/bench_desk_x11"
tavlo="$build/tavlo"
for f in "$drive" "$bare" "$deskbench" "$tavlo"; do
  [ -x "$f" ] || { echo "bench_desk_x11.sh: $f is missing (build with -DTAVLO_BENCH=ON)" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "bench_desk_x11.sh: Xvfb is missing (scripts/setup.sh)" >&2; exit 2; }

segments=1000 hz=250 strokes=3
parts=" ${TAVLO_XBENCH_PARTS:-pen start memory} "
# The stroke's band: under the cards (which fill the upper 840 pixels), across the screen.
band=(40 880 1840 170)

work="$(mktemp -d "${TMPDIR:-/tmp}/tavlo-xbench.XXXXXX")"
xpid="" ppid_=""
cleanup() {
  [ -n "$ppid_" ] && { kill -TERM -- "-$ppid_" 2>/dev/null || true; sleep 0.5; kill -KILL -- "-$ppid_" 2>/dev/null || true; }
  [ -n "$xpid" ] && { kill "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# A black root window, so that "painted" is what the program drew.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -br 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "bench_desk_x11.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb QT_FONT_DPI=96 QTWEBENGINE_DISABLE_SANDBOX=1
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
tick=$(getconf CLK_TCK)

# Processor time (clock ticks) of a process, the fields after its parenthesised name.
ticks_of() { sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | awk '{print $12 + $13}' || echo 0; }
# The process and every process below it.
tree_of() {
  local all="$1" frontier="$1" next p
  while [ -n "$frontier" ]; do
    next=""
    for p in $frontier; do next="$next $(cat /proc/$p/task/*/children 2>/dev/null || true)"; done
    frontier="$(echo $next)"
    [ -n "$frontier" ] && all="$all $frontier"
  done
  echo $all
}
tree_ticks() { local s=0 p; for p in $(tree_of "$1"); do s=$((s + $(ticks_of "$p"))); done; echo $s; }
tree_pss_kb() {
  local s=0 p v
  for p in $(tree_of "$1"); do
    v=$(awk '/^Pss:/ {print $2}' "/proc/$p/smaps_rollup" 2>/dev/null || echo 0)
    s=$((s + ${v:-0}))
  done
  echo $s
}

# start_program LOG PROGRAM ARGS...: in a process group of its own; waits for "ready" when the
# program prints it (the benchmark's own programs), else for WAIT seconds.
start_program() {
  local log=$1; shift
  setsid "$@" >"$log" 2>"$log.err" &
  ppid_=$!
}
wait_ready() {
  for _ in $(seq 600); do
    grep -q '^ready' "$1" 2>/dev/null && return 0
    kill -0 "$ppid_" 2>/dev/null || { echo "bench_desk_x11.sh: the program ended:" >&2; tail -5 "$1.err" >&2; return 1; }
    sleep 0.1
  done
  echo "bench_desk_x11.sh: the program never got ready" >&2
  return 1
}
stop_program() {
  kill -TERM -- "-$ppid_" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 -- "-$ppid_" 2>/dev/null || break; sleep 0.1; done
  kill -KILL -- "-$ppid_" 2>/dev/null || true
  wait "$ppid_" 2>/dev/null || true
  ppid_=""
}

# measure_strokes: the running program's and the X server's microseconds per segment, over
# $strokes strokes; sets prog_us and x_us.
measure_strokes() {
  sleep 1 # at rest first
  local p0 x0 p1 x1
  p0=$(tree_ticks "$ppid_") x0=$(ticks_of "$xpid")
  for _ in $(seq $strokes); do
    "$drive" stroke $segments $hz "${band[@]}"
    sleep 0.3 # the last repaints
  done
  p1=$(tree_ticks "$ppid_") x1=$(ticks_of "$xpid")
  local n=$((segments * strokes))
  prog_us=$(awk -v t="$((p1 - p0))" -v k="$tick" -v n="$n" 'BEGIN {printf "%.0f", t / k * 1e6 / n}')
  x_us=$(awk -v t="$((x1 - x0))" -v k="$tick" -v n="$n" 'BEGIN {printf "%.0f", t / k * 1e6 / n}')
}

echo "tavlo on a real X server (Xvfb $DISPLAY, 1920 x 1080, xcb), $(nproc) cores"
lesson="$work/lesson"
cp -r "$root/examples/lesson" "$lesson"

if [[ "$parts" == *" pen "* ]]; then
echo "pen: $strokes strokes of $segments segments at $hz Hz through the window, real mouse events;"
echo "     CPU of the program (with its helper processes) + of the X server, per segment"

start_program "$work/bare.log" "$bare"
wait_ready "$work/bare.log"
measure_strokes
stop_program
bare_us=$prog_us bare_x=$x_us
echo "bare Qt pen window: $bare_us + $bare_x us per segment"

for web in no yes; do
  for cards in 10 60 200; do
    args=("$cards")
    [ "$web" = yes ] && args+=(--web)
    start_program "$work/desk.log" "$deskbench" "${args[@]}"
    wait_ready "$work/desk.log"
    measure_strokes
    stop_program
    goal=3 what="no web window"
    [ "$web" = yes ] && goal=10 what="a web window shown"
    awk -v p="$prog_us" -v x="$x_us" -v bp="$bare_us" -v bx="$bare_x" -v c="$cards" \
      -v w="$what" -v g="$goal" 'BEGIN {
        printf "pen segment, %d cards, %s: desk %d + X %d us, bare %d + %d us: ratio %.2f (goal <= %d)\n",
          c, w, p, x, bp, bx, (p + x) / (bp + bx), g }'
  done
done

if command -v openboard >/dev/null; then
  start_program "$work/openboard.log" openboard
  sleep 10
  measure_strokes
  stop_program
  awk -v p="$prog_us" -v x="$x_us" -v bp="$bare_us" -v bx="$bare_x" 'BEGIN {
    printf "pen segment, OpenBoard (peer): %d + X %d us, bare %d + %d us: ratio %.2f to the bare window\n",
      p, x, bp, bx, (p + x) / (bp + bx) }'
else
  echo "pen segment, OpenBoard: not installed, skipped"
fi
fi

# Start to painted: the median of five starts, each against the screen it settles to.
painted_ms() {
  local ref="$work/$1.ref" runs=() i; shift
  "$drive" painted "$ref" record 60000 -- "$@" >/dev/null
  for i in 1 2 3 4 5; do
    runs+=("$("$drive" painted "$ref" match 60000 -- "$@")")
  done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p
}
if [[ "$parts" == *" start "* ]]; then
bare_ms=$(painted_ms bare "$bare")
desk_ms=$(painted_ms lesson "$tavlo" "$lesson")
awk -v d="$desk_ms" -v b="$bare_ms" 'BEGIN {
  printf "start to painted, sample lesson: %.0f ms, bare Qt window %.0f ms: ratio %.2f (goal <= 3)\n",
    d, b, d / b }'
fi

# Idle memory: the sample lesson at rest.
if [[ "$parts" == *" memory "* ]]; then
start_program "$work/tavlo.log" "$tavlo" "$lesson"
sleep 8
procs=$(tree_of "$ppid_" | wc -w)
threads=0
for p in $(tree_of "$ppid_"); do threads=$((threads + $(ls /proc/$p/task 2>/dev/null | wc -l))); done
pss=$(tree_pss_kb "$ppid_")
stop_program
start_program "$work/bare.log" "$bare"
wait_ready "$work/bare.log"
sleep 2
bare_pss=$(tree_pss_kb "$ppid_")
stop_program
awk -v k="$pss" -v b="$bare_pss" -v p="$procs" -v t="$threads" 'BEGIN {
  printf "idle PSS, sample lesson (%d processes, %d threads; bare Qt window %.1f MB): %.1f MB (goal <= 60)\n",
    p, t, b / 1024, k / 1024 }'
fi

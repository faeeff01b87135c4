# Sourced by the screenshot scripts: finding the program's windows on the X display with
# xdotool. The sourcing script defines alive (fails when the program ended) and fail MESSAGE.

# Visible windows of the program whose name matches a regular expression.
windows() {
  local id name
  for id in $(xdotool search --onlyvisible --classname '^tavlo$' 2>/dev/null || true); do
    name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
    if [[ "$name" =~ $1 ]]; then echo "$id"; fi
  done
}
# wait_window REGEX [TIMEOUT]: until a visible window with a matching name exists; prints its id.
wait_window() {
  local deadline=$((SECONDS + ${2:-30})) id
  while :; do
    alive
    id=$(windows "$1" | sed -n 1p)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "no window named like '$1' came"
    sleep 0.2
  done
}

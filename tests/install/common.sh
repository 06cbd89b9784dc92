# Shared by the install checks: a scratch folder removed at exit, failing with a message, and one short
# headless run of an installed program that must find its own assets.
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# png_size FILE: "WIDTHxHEIGHT" from the PNG header.
png_size() {
  local w h
  w=$(od -An -t u1 -j 16 -N 4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  h=$(od -An -t u1 -j 20 -N 4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  echo "${w}x${h}"
}

# play_installed PROGRAM: starts it headless from an unrelated folder, to the main screen and a shot.
play_installed() {
  local program=$1 run="$scratch/run"
  mkdir -p "$run"
  printf 'wait 2\nshot main.png\n' > "$run/look.txt"
  (cd "$run" && HOME="$run/home" XDG_DATA_HOME= "$program" --headless --draw-shots-only --trace --seed 1 \
      --script look.txt --data-dir "$run/data" --screenshot-dir "$run/shots" > "$run/trace.txt" 2> "$run/err.txt") ||
    fail "the installed program failed: $(cat "$run/err.txt")"
  grep -qx 'scene MainScreen' "$run/trace.txt" || fail "no main screen: $(head -20 "$run/trace.txt")"
  grep -qx 'music main screen music.mp3' "$run/trace.txt" || fail "no music: the assets were not found"
  ! grep -q 'no assets found' "$run/err.txt" || fail "the installed program found no assets"
  [ "$(png_size "$run/shots/main.png")" = 768x1024 ] || fail "no screenshot of the main screen"
  # A picture of the main screen, not a blank frame: a missing asset draws nothing.
  [ "$(stat -c %s "$run/shots/main.png")" -gt 50000 ] || fail "the main screen was drawn without its pictures"
  [ -f "$run/data/ink-parlour.sqlite" ] || fail "no save written"
}

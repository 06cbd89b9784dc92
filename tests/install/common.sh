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

# same_assets DIR: the installed asset folder holds every file of the build's asset list and nothing else;
# only the contact sheets (for reviewing the pictures) and the generators' own lists stay behind.
same_assets() {
  local installed=$1 manifest="$assets/manifest.txt"
  [ -s "$manifest" ] || fail "no asset list at $manifest"
  grep -v -e '^contact-sheets/' -e '^soundgen-files\.txt$' "$manifest" | sort > "$scratch/assets-built.txt"
  (cd "$installed" && find . -type f -printf '%P\n' | LC_ALL=C sort) > "$scratch/assets-installed.txt"
  LC_ALL=C sort -o "$scratch/assets-built.txt" "$scratch/assets-built.txt"
  local missing extra
  missing=$(LC_ALL=C comm -23 "$scratch/assets-built.txt" "$scratch/assets-installed.txt")
  extra=$(LC_ALL=C comm -13 "$scratch/assets-built.txt" "$scratch/assets-installed.txt")
  [ -z "$missing" ] || fail "$(wc -l <<< "$missing") assets not installed: $(head -5 <<< "$missing")"
  [ -z "$extra" ] || fail "installed files that are no asset of the build: $(head -5 <<< "$extra")"
}

# play_installed PROGRAM: starts it headless from an unrelated folder, to the main screen and a shot; then
# the player bot plays a whole level with it, every job from the conversation to the pay-out, and nothing
# it loads on the way may be missing.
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

  (cd "$run" && HOME="$run/home" XDG_DATA_HOME= "$program" --headless --draw-shots-only --trace --seed 3 \
      --autoplay 1 --data-dir "$run/level" > "$run/level.txt" 2> "$run/level-err.txt") ||
    fail "the installed program did not play a level: $(tail -5 "$run/level-err.txt")"
  grep -q '^game fill .* pixels=[1-9]' "$run/level.txt" || fail "no job was coloured"
  grep -q '^game paid coins=' "$run/level.txt" || fail "no customer paid"
  grep -qx 'game level-complete season=1 day=1' "$run/level.txt" || fail "the level was not completed"
  ls "$run/level/gallery/"*.png > /dev/null 2>&1 || fail "no finished tattoo in the gallery"
  local missing
  missing=$(grep -E '^log (textures missing|audio missing|particles cannot|fonts (missing|cannot)|draw could not)' \
    "$run/level.txt" || true)
  [ -z "$missing" ] || fail "the installed game lacks what a level loads: $(head -5 <<< "$missing")"
}

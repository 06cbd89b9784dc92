#!/usr/bin/env bash
# cmake --install into a scratch prefix: every file where a desktop expects it, the desktop entry and the
# AppStream data valid, the manual page listing every option --help lists, and the installed program
# playing without --assets.
build=$1 version=$2 assets=$3
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" || fail "cmake --install: $(cat "$scratch/install.log")"

for f in bin/ink-parlour lib/ink-parlour/libinkparlour.so share/applications/ink-parlour.desktop \
         share/metainfo/ink-parlour.metainfo.xml share/man/man6/ink-parlour.6.gz \
         share/doc/ink-parlour/copyright share/doc/ink-parlour/LICENSES.txt \
         share/ink-parlour/assets/app.cfg share/ink-parlour/assets/GROBOLD.ttf share/ink-parlour/assets/LICENSES.txt; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
for size in 48x48 128x128 256x256; do
  icon="$prefix/share/icons/hicolor/$size/apps/ink-parlour.png"
  [ -f "$icon" ] || fail "no $size icon"
  [ "$(png_size "$icon")" = "$size" ] || fail "the $size icon is $(png_size "$icon")"
done
# Review sheets and the generators' lists stay in the build tree.
[ ! -e "$prefix/share/ink-parlour/assets/contact-sheets" ] || fail "contact sheets were installed"
[ ! -e "$prefix/share/ink-parlour/assets/manifest.txt" ] || fail "the manifest was installed"
[ -z "$(find "$prefix" -name '.*')" ] || fail "hidden files installed: $(find "$prefix" -name '.*')"

desktop-file-validate "$prefix/share/applications/ink-parlour.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/ink-parlour.metainfo.xml" > "$scratch/as.txt" 2>&1 ||
  fail "appstreamcli validate: $(cat "$scratch/as.txt")"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/ink-parlour.metainfo.xml" || fail "metainfo without release $version"
# What the menu runs is the installed program, found on the PATH.
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/ink-parlour.desktop")
[ "$(PATH="$prefix/bin:$PATH" $exec_line --version)" = "ink-parlour $version" ] || fail "the entry's Exec=$exec_line"

# The manual page renders without a warning and names every option --help lists.
zcat "$prefix/share/man/man6/ink-parlour.6.gz" > "$scratch/ink-parlour.6"
groff -man -ww -z "$scratch/ink-parlour.6" 2> "$scratch/groff.txt"
[ ! -s "$scratch/groff.txt" ] || fail "groff: $(cat "$scratch/groff.txt")"
MANWIDTH=100 man -l "$scratch/ink-parlour.6" 2>/dev/null | col -b > "$scratch/man.txt"
options=$("$prefix/bin/ink-parlour" --help | grep -o -- '--[a-z-]*' | sort -u)
[ "$(echo "$options" | wc -l)" -ge 10 ] || fail "--help lists too little: $options"
for option in $options; do
  grep -q -- "$option" "$scratch/man.txt" || fail "the manual page does not list $option"
done
[ "$("$prefix/bin/ink-parlour" --version)" = "ink-parlour $version" ] || fail "--version"

# The program finds its library through its run path and its assets beside its prefix.
# (ldd's whole answer is read first: grep -q stops at the first match, and under pipefail the SIGPIPE that
# ldd may then get would fail the check.)
libraries=$(ldd "$prefix/bin/ink-parlour")
grep -q "$prefix/bin/../lib/ink-parlour/libinkparlour.so" <<< "$libraries" ||
  fail "the installed program does not use the installed game library: $libraries"
same_assets "$prefix/share/ink-parlour/assets"
play_installed "$prefix/bin/ink-parlour"
echo "installed into a scratch prefix: every file in place, valid, and the game plays"

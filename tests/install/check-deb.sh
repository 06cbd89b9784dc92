#!/usr/bin/env bash
# The Debian package: made by cpack from the build, its contents and declared dependencies, installed with
# dpkg into a scratch root, played from there, and purged without leaving a file behind (the player's data
# folder is the player's and stays).
build=$1 version=$2 assets=$3
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
(cd "$build" && cpack -G DEB -B "$scratch/pkg" > "$scratch/cpack.log" 2>&1) || fail "cpack: $(tail -20 "$scratch/cpack.log")"
deb=$(ls "$scratch"/pkg/ink-parlour_"$version"_*.deb) || fail "no package made: $(ls "$scratch/pkg")"

[ "$(dpkg-deb -f "$deb" Package)" = ink-parlour ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 libfreetype6 libpng16-16 libpugixml1v5 \
              libegl1 libgles2 libegl-mesa0 libgl1-mesa-dri; do
  [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] || fail "does not depend on $needed: $depends"
done
dpkg-deb -c "$deb" | awk '{print $6}' > "$scratch/contents.txt"
for f in ./usr/bin/ink-parlour ./usr/lib/ink-parlour/libinkparlour.so ./usr/share/applications/ink-parlour.desktop \
         ./usr/share/icons/hicolor/256x256/apps/ink-parlour.png ./usr/share/metainfo/ink-parlour.metainfo.xml \
         ./usr/share/man/man6/ink-parlour.6.gz ./usr/share/doc/ink-parlour/copyright \
         ./usr/share/ink-parlour/assets/app.cfg; do
  grep -qx -- "$f" "$scratch/contents.txt" || fail "not in the package: $f"
done
[ -z "$(grep -v '^\./usr/' "$scratch/contents.txt" | grep -vx '\./')" ] || fail "files outside /usr: $(grep -v '^\./usr/' "$scratch/contents.txt")"
# Stripped: no debugging sections in what players download.
dpkg-deb -x "$deb" "$scratch/x"
sections=$(readelf -S "$scratch/x/usr/bin/ink-parlour")
! grep -q '\.debug_info' <<< "$sections" || fail "the program is not stripped"

# dpkg into a scratch root with its own database; the libraries come from this machine.
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg_root() { dpkg --root="$root" --log=/dev/null --force-depends --force-not-root --force-unsafe-io "$@"; }
dpkg_root -i "$deb" > "$scratch/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$scratch/dpkg.log")"
[ "$(dpkg_root -s ink-parlour 2>/dev/null | grep '^Status:')" = "Status: install ok installed" ] || fail "not installed"
same_assets "$root/usr/share/ink-parlour/assets"
play_installed "$root/usr/bin/ink-parlour"

dpkg_root --purge ink-parlour > "$scratch/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$scratch/dpkg.log")"
left=$(find "$root" -mindepth 1 -not -path "$root/var/lib/dpkg*" -not -path "$root/var/lib" -not -path "$root/var" | sort)
[ -z "$left" ] || fail "left behind after purge: $left"
[ -f "$scratch/run/data/ink-parlour.sqlite" ] || fail "the player's save went with the package"
echo "the package installs, plays and goes"

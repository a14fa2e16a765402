#!/usr/bin/env bash
# Installs the built program into a scratch prefix, builds the .deb and
# unpacks it into a scratch root: the program, the score file and the
# manual page must land where a player's system looks for them.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for f in games/triovang share/games/triovang/TRIOVANG.HS share/man/man6/triovang.6; do
    [[ -e "$scratch/prefix/$f" ]] || { echo "install: missing $f"; exit 1; }
done
cmp "$scratch/prefix/share/games/triovang/TRIOVANG.HS" "$(dirname "$0")/../../data/TRIOVANG.HS"

(cd "$build" && cpack -G DEB -B "$scratch/deb" >/dev/null)
deb=$(ls "$scratch"/deb/*.deb)
dpkg-deb -c "$deb" > "$scratch/contents"
for f in ./usr/games/triovang ./usr/share/games/triovang/TRIOVANG.HS ./usr/share/man/man6/triovang.6; do
    grep -q " $f\$" "$scratch/contents" || { echo "package: missing $f"; cat "$scratch/contents"; exit 1; }
done
# The terminfo library: libtinfo where ncurses ships it apart, else libncursesw itself.
dpkg-deb -f "$deb" Depends | grep -qE "libtinfo|libncursesw" || { echo "package: no terminfo library dependency"; exit 1; }
dpkg-deb -x "$deb" "$scratch/root"
if ldd "$scratch/root/usr/games/triovang" | grep -q "not found"; then
    echo "package: unresolved libraries"; ldd "$scratch/root/usr/games/triovang"; exit 1
fi
echo "package ok: $(basename "$deb")"

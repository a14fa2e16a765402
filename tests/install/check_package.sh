#!/usr/bin/env bash
# Installs the built program into a scratch prefix, builds the .deb as
# `make package` does and unpacks it into a scratch root: the command, the
# program, the score file, the manual page and the package's documents must
# land where a player's system looks for them, the manual page must name the
# prefix's own paths, lintian --pedantic must find no error or warning, and the
# unpacked command, run from a scratch home directory as a normal user, must
# keep the player's scores from one start to the next.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for f in games/triovang libexec/triovang/triovang share/games/triovang/TRIOVANG.HS \
         share/man/man6/triovang.6.gz share/doc/triovang/copyright share/doc/triovang/changelog.gz; do
    [[ -e "$scratch/prefix/$f" ]] || { echo "install: missing $f"; exit 1; }
done
cmp "$scratch/prefix/share/games/triovang/TRIOVANG.HS" "$source/data/TRIOVANG.HS"
zcat "$scratch/prefix/share/man/man6/triovang.6.gz" > "$scratch/triovang.6"
for path in "$scratch/prefix/share/games/triovang/TRIOVANG.HS" "$scratch/prefix/libexec/triovang/triovang"; do
    grep -qF "$path" "$scratch/triovang.6" || { echo "manual page: does not name $path"; exit 1; }
done
# The score file's name is never broken across lines, at any width.
for width in 40 60 80 100; do
    if MANWIDTH=$width man -l "$scratch/triovang.6" 2>/dev/null | grep -qE 'TRIO-?$|TRIO[^V]'; then
        echo "manual page: TRIOVANG.HS is hyphenated at width $width"; exit 1
    fi
done

deb=$(JOBS=${JOBS:-8} bash "$source/scripts/build-package.sh" "$scratch/package-build" "$scratch/deb")
dpkg-deb -c "$deb" > "$scratch/contents"
for f in ./usr/games/triovang ./usr/libexec/triovang/triovang ./usr/share/games/triovang/TRIOVANG.HS \
         ./usr/share/man/man6/triovang.6.gz ./usr/share/doc/triovang/copyright \
         ./usr/share/doc/triovang/changelog.gz; do
    grep -q " $f\$" "$scratch/contents" || { echo "package: missing $f"; cat "$scratch/contents"; exit 1; }
done
# The terminfo library: libtinfo where ncurses ships it apart, else libncursesw itself.
dpkg-deb -f "$deb" Depends | grep -qE "libtinfo|libncursesw" || { echo "package: no terminfo library dependency"; exit 1; }
TMPDIR=$scratch lintian --pedantic -I -E --no-tag-display-limit "$deb" > "$scratch/lintian" 2>&1 || true
if grep -E '^[EW]: ' "$scratch/lintian"; then
    echo "package: lintian --pedantic reports errors or warnings"; exit 1
fi
grep -E '^[IPX]: ' "$scratch/lintian" | sed 's/^/  lintian: /' || true

dpkg-deb -x "$deb" "$scratch/root"
program=$scratch/root/usr/libexec/triovang/triovang
if ldd "$program" | grep -q "not found"; then
    echo "package: unresolved libraries"; ldd "$program"; exit 1
fi
file "$program" | grep -q ", stripped" || { echo "package: the program is not stripped"; exit 1; }
readelf -d "$program" | grep -qE 'BIND_NOW|FLAGS.*NOW' || { echo "package: no bind-now"; exit 1; }

# A player of their own: uid 65534 when the check runs as root, else whoever runs it.
home=$scratch/home
mkdir "$home"
uid=()
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
    chown 65534:65534 "$home"
    uid=(65534)
fi
if command -v tmux >/dev/null; then
    python3 "$here/play_installed.py" "$scratch/root/usr/games" "$home" \
        "$scratch/root/usr/share/games/triovang/TRIOVANG.HS" "${uid[@]}"
else
    echo "SKIP: the player's run needs tmux"
fi
echo "package ok: $(basename "$deb")"

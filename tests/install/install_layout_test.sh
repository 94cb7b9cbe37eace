#!/bin/sh
# `make install` lays out the programs (stripped) and their manual pages in English and Spanish
# under DESTDIR/PREFIX, the installed tool runs, every manual page renders without a warning, and
# `make uninstall` then leaves nothing behind.
#   install_layout_test.sh SOURCE_DIR BUILD_DIR
set -eu
source_dir=$1
build_dir=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

make -s -C "$source_dir" install-files BUILD_DIR="$build_dir" DESTDIR="$stage" PREFIX=/opt/pena
root="$stage/opt/pena"
programs="escrutinio comb1x2 configz1"
for program in $programs; do
  [ -x "$root/bin/$program" ] || { echo "missing $root/bin/$program" >&2; exit 1; }
  [ -f "$root/share/man/man1/$program.1" ] || { echo "missing $program.1" >&2; exit 1; }
  [ -f "$root/share/man/es/man1/$program.1" ] || { echo "missing es/$program.1" >&2; exit 1; }
  if command -v readelf >/dev/null && readelf -S "$root/bin/$program" | grep -q '\.symtab'; then
    echo "$program is installed unstripped" >&2
    exit 1
  fi
done
found=$(cd "$root" && find . -type f | sort | tr '\n' ' ')
expected=$(for p in $programs; do
  echo "./bin/$p"
  echo "./share/man/man1/$p.1"
  echo "./share/man/es/man1/$p.1"
done | sort | tr '\n' ' ')
[ "$found" = "$expected" ] || { echo "laid out: $found; expected: $expected" >&2; exit 1; }

"$root/bin/comb1x2" --version | grep -q '^comb1x2 ' || { echo "installed comb1x2 --version" >&2; exit 1; }

if command -v groff >/dev/null; then
  render() { groff -man -Tutf8 -ww -z "$1" 2>&1; }
elif command -v mandoc >/dev/null; then
  render() { mandoc -Tlint -Wwarning "$1" 2>&1; }
else
  echo "no groff or mandoc: the pages are laid out but not rendered"
  exit 77
fi
for page in "$root"/share/man/man1/*.1 "$root"/share/man/es/man1/*.1; do
  warnings=$(render "$page")
  [ -z "$warnings" ] || { echo "$page: $warnings" >&2; exit 1; }
  if command -v man >/dev/null; then
    MANWIDTH=80 man -l "$page" 2>&1 >/dev/null | grep . && { echo "man -l $page warned" >&2; exit 1; }
    MANWIDTH=80 man -l "$page" | grep -Eq 'NAME|NOMBRE' || { echo "man -l $page shows nothing" >&2; exit 1; }
  fi
done
make -s -C "$source_dir" uninstall BUILD_DIR="$build_dir" DESTDIR="$stage" PREFIX=/opt/pena
left=$(cd "$root" && find . -mindepth 1 | tr '\n' ' ')
[ -z "$left" ] || { echo "make uninstall left: $left" >&2; exit 1; }
echo "installed, rendered and uninstalled: $programs"

#!/usr/bin/env bash
# scripts/check-layers can fail: in a copy of the tree it passes, each wrong include planted in
# the copy makes it fail naming that include and the rule, and the includes the layers allow
# leave it passing.
#   planted_includes_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd -P)
check="$source_dir/scripts/check-layers"
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
(cd "$source_dir" && find src tools tests bench fuzz demo -type f \( -name '*.h' -o -name '*.cpp' \) \
  -exec cp --parents -t "$copy" {} +)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A header of a folder of the tree (under src/), to include: the plants name real files.
header_of() {
  local found
  found=$(cd "$copy/src" && find "$1" -maxdepth 1 -name '*.h' | sort | head -1)
  [ -n "$found" ] || { echo "no header in src/$1" >&2; exit 1; }
  echo "$found"
}
host=$(header_of pc/host)
sim=$(header_of pc/sim)
core=$(header_of pc)
engine=$(header_of engine)
dos=$(header_of dos)
app=$(header_of app)
scrutiny=$(header_of scrutiny)
formats=$(header_of app/formats)
text=$(header_of pc/text)
pure_core=$(header_of scrutiny/core)

"$check" "$copy" >/dev/null || fail "the copy of the tree does not pass as it is"

# Each row: the file that gets the include, the include as written, the path it names under src/,
# and the rule the script must give. The file is made when the copy lacks it.
while IFS='|' read -r file written included rule; do
  [ -n "$file" ] || continue
  saved=$(mktemp)
  existed=false
  if [ -f "$copy/$file" ]; then existed=true; cp "$copy/$file" "$saved"; fi
  mkdir -p "$(dirname "$copy/$file")"
  echo "#include $written" >>"$copy/$file"
  if output=$("$check" "$copy" 2>&1); then
    fail "$file with #include $written passes"
  elif ! grep -qF "$file: includes \"$included\": $rule" <<<"$output"; then
    fail "$file with #include $written: the script says: $output"
  fi
  if $existed; then cp "$saved" "$copy/$file"; else rm "$copy/$file"; fi
  rm -f "$saved"
done <<ROWS
src/pc/planted.cpp|"$engine"|$engine|src/pc/ uses only src/pc/
src/pc/keyboard.cpp|"$host"|$host|only src/main.cpp, tools/, tests/, bench/ and fuzz/ use src/pc/host/
src/pc/planted.cpp|"sim/${sim#pc/sim/}"|$sim|only tests/, bench/ and fuzz/ use src/pc/sim/
src/pc/host/planted.cpp|"$sim"|$sim|only tests/, bench/ and fuzz/ use src/pc/sim/
src/pc/sim/planted.cpp|"$host"|$host|only src/main.cpp, tools/, tests/, bench/ and fuzz/ use src/pc/host/
src/engine/planted.cpp|<$host>|$host|only src/main.cpp, tools/, tests/, bench/ and fuzz/ use src/pc/host/
src/dos/planted.h|"$sim"|$sim|only tests/, bench/ and fuzz/ use src/pc/sim/
src/dialogs/planted.cpp|"$app"|$app|the library never includes the application
src/screen/planted.h|"$scrutiny"|$scrutiny|the library never includes the application
src/app/planted.cpp|"$sim"|$sim|only tests/, bench/ and fuzz/ use src/pc/sim/
src/scrutiny/planted.cpp|"$host"|$host|only src/main.cpp, tools/, tests/, bench/ and fuzz/ use src/pc/host/
src/scrutiny/core/planted.cpp|"$scrutiny"|$scrutiny|a pure folder uses only the pure folders and screen/packed_column.h
src/scrutiny/core/planted.h|"../../$dos"|$dos|a pure folder uses only the pure folders and screen/packed_column.h
src/app/formats/planted.h|"$core"|$core|a pure folder uses only the pure folders and screen/packed_column.h
src/pc/text/planted.cpp|"$core"|$core|a pure folder uses only the pure folders and screen/packed_column.h
demo/planted.cpp|"$sim"|$sim|only tests/, bench/ and fuzz/ use src/pc/sim/
demo/planted.cpp|"$host"|$host|only src/main.cpp, tools/, tests/, bench/ and fuzz/ use src/pc/host/
tools/comb1x2/planted.cpp|"$sim"|$sim|only tests/, bench/ and fuzz/ use src/pc/sim/
ROWS

# What the layers allow, all at once.
plant() { mkdir -p "$(dirname "$copy/$1")"; echo "#include $2" >>"$copy/$1"; }
plant src/main.cpp "\"$host\""
plant tools/comb1x2/planted.cpp "\"$host\""
plant tests/planted.cpp "\"$sim\""
plant bench/planted.cpp "<$sim>"
plant fuzz/planted.cpp "\"$host\""
plant src/pc/host/planted.cpp "\"$host\""
plant src/pc/sim/planted.cpp "\"$core\""
plant src/scrutiny/core/planted.cpp "\"$formats\""
plant src/scrutiny/core/planted.cpp "\"$text\""
plant src/scrutiny/core/planted.cpp "\"screen/packed_column.h\""
plant src/app/formats/planted.cpp "\"$pure_core\""
plant src/app/planted.cpp "\"$pure_core\""
plant src/engine/planted.cpp "\"$core\""
plant src/pc/planted.cpp "<string>"
if ! output=$("$check" "$copy" 2>&1); then fail "an allowed include is refused: $output"; fi

[ $failures -eq 0 ] || exit 1
echo "every planted include is named"

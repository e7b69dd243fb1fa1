#!/usr/bin/env bash
# Runs the checks of .clang-tidy on the sources and fails when any file has a finding.
#   scripts/tidy.sh              every file: src, tools, tests, bench and fuzz
#   scripts/tidy.sh FOLDER...    only the files under these folders (CI runs src and tools)
# It configures build-tidy/ for the compile commands and runs there only Qt's moc, whose files the
# tests include, so nothing is compiled. The fuzz targets build only with clang; their compile
# commands come from a configure of their own in build-tidy-fuzz/, with the widgets so that the
# picture target is among them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tidy

folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(src tools tests bench fuzz)
others=()
fuzz=no
for f in "${folders[@]}"; do
  case "$f" in
    src | tools | tests | bench) others+=("$f") ;;
    fuzz) fuzz=yes ;;
    *) echo "usage: $0 [src] [tools] [tests] [bench] [fuzz]" >&2; exit 2 ;;
  esac
done

status=0
if [ ${#others[@]} -gt 0 ]; then
  build=build-tidy
  cmake -S . -B "$build" -G Ninja >/dev/null
  # Each target's moc step, as the build would run it, without the compiles the build orders first.
  grep -o 'cmake_autogen [^ ]*AutogenInfo\.json [^ ]*' "$build/build.ninja" | sort -u |
    xargs -P "$(nproc)" -L 1 cmake -E >/dev/null
  pattern="$PWD/($(IFS='|'; echo "${others[*]}"))/.*\.cpp\$"
  run-clang-tidy -p "$build" -quiet -j "$(nproc)" -extra-arg=-Wno-error "$pattern" || status=1
fi
if [ "$fuzz" = yes ]; then
  fuzzbuild=build-tidy-fuzz
  CC=clang CXX=clang++ cmake -S . -B "$fuzzbuild" -G Ninja -DVITRINEX_FUZZ=ON >/dev/null
  run-clang-tidy -p "$fuzzbuild" -quiet -j "$(nproc)" -extra-arg=-Wno-error "$PWD/fuzz/.*\.cpp\$" || status=1
fi
if [ "$status" -ne 0 ]; then
  echo "tidy: findings above (see .clang-tidy)" >&2
fi
exit "$status"

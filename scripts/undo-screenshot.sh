#!/usr/bin/env bash
# A picture of undo in the right-click menu: a copy of the sample collection is given an item and then
# loses it through vitrinex-cli, then opened in the program under a virtual display, where the
# right-click menu's edit section offers to undo the delete. Writes docs/undo-menu.png (README.md
# shows it). Needs xvfb, xdotool, netpbm.
#   scripts/undo-screenshot.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/${1:-build}
docs=$PWD/docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME"
cli=$build/tools/cli/vitrinex-cli
file=$work/Vintage\ Heroes.fcd
cp "assets/samples/Vintage Heroes.fcd" "$file"
"$cli" add "$file" --name "Snowspeeder" --price '$38' --quantity 2 --year 1982 --series "Vehicles" >/dev/null
"$cli" delete "$file" Snowspeeder >/dev/null

cd "$build/src/app"
xvfb-run -a -s "-screen 0 1400x800x24" bash -c '
  ./vitrinex "$1" &
  sleep 6
  main=$(xdotool search --name "^Vitrinex 1.4 - " | head -n 1)
  xdotool windowfocus --sync "$main"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove $((X + 420)) $((Y + 200)) click 3
  sleep 1
  # The second entry of the menu is the edit section.
  xdotool mousemove $((X + 440)) $((Y + 222))
  sleep 3
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left 440 -top 190 -width 935 -height 450 | pnmtopng >"$2/undo-menu.png"
  kill %1' _ "$file" "$docs"
echo "docs/undo-menu.png"

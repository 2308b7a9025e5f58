#!/usr/bin/env bash
# Takes screenshots of the real program on a virtual X display (Xvfb): the demo songbook with its
# first song open, in Russian and in English, at 96 dpi and, with --scale 1.5, at 144 dpi.
#
#   scripts/screenshot.sh [--scale FACTOR] [--out FOLDER]
#
# Writes FOLDER/main-window-ru.png and FOLDER/main-window-en.png (default folder:
# docs/screenshots). Needs xvfb, xdotool and imagemagick; the user's own settings are not touched.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scale=1
out="$root/docs/screenshots"
while (($#)); do
  case "$1" in
    --scale) scale=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || {
    echo "missing $tool: apt-get install xvfb xdotool imagemagick" >&2
    exit 1
  }
done
[ -x "$root/build/cantiloom" ] || "$root/scripts/setup.sh"
mkdir -p "$out"

# One language on one fresh virtual display: start, open the first song, refresh, capture.
shoot() {
  local lang=$1 target=$2 config
  config=$(mktemp -d)
  mkdir -p "$config/Cantiloom"
  printf '[Interface]\nLanguage=%s\n' "$lang" >"$config/Cantiloom/settings.ini"
  XDG_CONFIG_HOME="$config" QT_SCALE_FACTOR="$scale" CANTILOOM="$root/build/cantiloom" \
    DEMO="$root/examples/demo.cbk" TARGET="$target" SCALE="$scale" \
    xvfb-run -a -s "-screen 0 2400x1500x24" bash -c '
      set -euo pipefail
      "$CANTILOOM" "$DEMO" &
      app=$!
      trap "kill $app 2>/dev/null || true" EXIT
      window=$(xdotool search --sync --onlyvisible --name "^Cantiloom" | head -n 1)
      sleep 1
      # The first song is the second line of the contents list (design pixels 40, 286).
      x=$(awk -v s="$SCALE" "BEGIN { printf \"%d\", 40 * s }")
      y=$(awk -v s="$SCALE" "BEGIN { printf \"%d\", 286 * s }")
      xdotool mousemove --window "$window" "$x" "$y" click 1
      sleep 1
      import -window "$window" "$TARGET"
    '
  rm -rf "$config"
  echo "$target"
}

shoot ru "$out/main-window-ru.png"
shoot en "$out/main-window-en.png"

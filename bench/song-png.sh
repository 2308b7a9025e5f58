#!/usr/bin/env bash
# Song PNG figures: wall time and peak memory of `cantiloom export-song` for a 200-line song with
# chords on every line and for one twice as long (near the tallest image allowed), measured with
# /usr/bin/time. The song is the one bench_song_image uses.
# Usage: bench/song-png.sh [BUILD_DIR]   (default: build)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

chords=(Am Dm E7 G C F Hm H7 D A7 Em Fmaj7 Gm Bb 'C#m' 'F#7')

# song_project LINES FILE: a project whose only song has LINES lines of three chords each.
song_project() {
  local lines=$1 lyrics="" i
  for ((i = 0; i < lines; ++i)); do
    local a=${chords[i % 16]} b=${chords[(i + 5) % 16]} c=${chords[(i + 10) % 16]}
    if ((i % 2 == 0)); then
      lyrics+="[$a]Белеет парус [$b]одинокой в [$c]тумане\\r\\n"
    else
      lyrics+="[$a]Что ищет он [$b]в стране [$c]далёкой?\\r\\n"
    fi
  done
  printf '{"format":"Cantiloom","version":4,"cover":{},"songs":[{"title":"Парус","authors":"М. Лермонтов",%s}]}' \
    "\"composer\":\"А. Варламов\",\"lyrics\":\"$lyrics\",\"compositionDate\":\"1832\",\"diagramPlacement\":\"right\"" \
    >"$2"
}

for lines in 200 400; do
  song_project "$lines" "$work/song$lines.cbk"
  QT_QPA_PLATFORM=offscreen /usr/bin/time -v -o "$work/time$lines" \
    "$build/cantiloom" export-song "$work/song$lines.cbk" 1 "$work/song$lines.png" >/dev/null
  size=$(file -b "$work/song$lines.png" | grep -o '[0-9]* x [0-9]*')
  wall=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$work/time$lines")
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time$lines")
  printf 'song PNG, %d lines (%s): wall %s, peak memory %d MB (goal <= 80 MB)\n' \
    "$lines" "$size" "$wall" $((peak / 1024))
done

#!/usr/bin/env bash
# Prints the export speed figures against their goals. Builds what it needs in build/ (turning
# the benchmarks on there), then runs one function per figure; add a figure by writing a
# function and naming it in `figures` at the end.
#   bench/compare.sh            all figures
#   bench/compare.sh NAME...    only the named figures (the function names below)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CANTILOOM_BUILD:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work/runtime}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
runs=${RUNS:-5}

build_targets() {
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCANTILOOM_BENCH=ON
  elif ! grep -q '^CANTILOOM_BENCH:BOOL=ON' "$build/CMakeCache.txt"; then
    cmake "$build" -DCANTILOOM_BENCH=ON >/dev/null
  fi
  nice cmake --build "$build" -j2 --target "$@" >/dev/null
}

# The value of a user counter of one benchmark, from Google Benchmark's CSV output.
counter() { # csv-file benchmark-name counter
  awk -F, -v name="\"$2\"" -v key="\"$3\"" '
    NR == 1 { for (i = 1; i <= NF; ++i) if ($i == key) col = i; next }
    index($1, name) == 1 && col { print $col; exit }' "$1"
}

# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Wall seconds and peak resident MB of one command, as "SECONDS MB": the best time of $runs runs
# (other work on the machine only ever adds to it) and the median peak.
measure() {
  local times=() rss=()
  for _ in $(seq "$runs"); do
    /usr/bin/time -o "$work/time" -f '%e %M' "$@" >/dev/null 2>&1
    read -r t m <"$work/time"
    times+=("$t") rss+=("$m")
  done
  echo "$(printf '%s\n' "${times[@]}" | sort -g | head -1) $(printf '%s\n' "${rss[@]}" | median | awk '{ printf "%.1f", $1 / 1024 }')"
}

book() { # songs → a generated project with a text cover, made once
  local file="$work/book$1.cbk"
  [ -f "$file" ] || "$build/bench/bench_make_book" "$1" "$file"
  echo "$file"
}

# Runs benchmark $2 of program $1 that times an export against zlib alone; sets ms, zlib and
# ratio from the median row $3, whose export and zlib times are the counters $4 and $5.
bench_against_zlib() {
  local csv="$work/$2.csv"
  "$build/bench/$1" --benchmark_filter="$2" --benchmark_repetitions=3 \
    --benchmark_format=csv >"$csv" 2>/dev/null
  ms=$(counter "$csv" "$3" "$4")
  zlib=$(counter "$csv" "$3" "$5")
  ratio=$(counter "$csv" "$3" ratio)
}

pdf_book_500_against_zlib() {
  local name=BM_ExportBook500SongsAgainstZlib ms zlib ratio
  bench_against_zlib bench_book_pdf "$name" "${name}/manual_time_median" exportMs zlibMs
  printf 'Songbook PDF, 500 songs: %.0f ms, zlib level 6 alone %.0f ms, ratio %.2f× (goal ≤ 1.0×)\n' \
    "$ms" "$zlib" "$ratio"
}

# Exports a generated book of $1 songs through the command line; sets seconds and mb.
export_book() {
  local cbk
  cbk=$(book "$1")
  read -r seconds mb < <(measure "$build/cantiloom" export-book "$cbk" "$work/book$1.pdf")
}

pdf_book_100_wall() {
  local seconds mb
  export_book 100
  printf 'Songbook PDF, 100 songs, text cover, with process start: %.2f s (goal ≤ 0.15 s), %s MB\n' \
    "$seconds" "$mb"
}

pdf_book_500_memory() {
  local seconds mb
  export_book 500
  printf 'Songbook PDF, 500 songs, peak memory: %s MB (goal ≤ 150 MB), %.2f s with process start\n' \
    "$mb" "$seconds"
}

png_song_200_against_zlib() {
  local name=BM_ExportSongPNG200Lines ms zlib ratio
  bench_against_zlib bench_song_image "$name" "${name}/min_time:2.000/real_time_median" \
    export_ms zlib6_ms
  printf 'Song PNG, 200 lines with chords: %.0f ms, zlib level 6 alone over its rows %.0f ms, ratio %.2f× (goal ≤ 1.5×)\n' \
    "$ms" "$zlib" "$ratio"
}

# The song of the PNG benchmark with 200 lines (1748 × 22 296 px) and with 400 (1748 × 43 896,
# near the tallest image allowed), exported through the command line.
png_song_memory() {
  local lines seconds mb
  for lines in 200 400; do
    "$build/bench/bench_make_song" "$lines" "$work/song$lines.cbk"
    read -r seconds mb < <(measure "$build/cantiloom" export-song "$work/song$lines.cbk" 1 \
      "$work/song$lines.png")
    printf 'Song PNG, %d lines, peak memory: %s MB (goal ≤ 80 MB), %.2f s with process start\n' \
      "$lines" "$mb" "$seconds"
  done
}

# The pages of a PDF, and those from the first song on (the cover and the contents aside).
pdf_pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }
song_pages() { # pdf → pages from the page of song 1, as its contents line gives it
  local first
  first=$(pdftotext -f 2 -l 2 -layout "$1" - | awk '/ 1:/ { print $NF; exit }')
  echo $(($(pdf_pages "$1") - first + 1))
}

# The paper-saving flow against the plain one: page counts of generated books (chords on every
# line, four different chords a song, diagrams in all placements, printed one-sided), then the
# export time of 500 songs both ways.
compact_pages() {
  local songs lines songs_lines cbk
  for songs_lines in 100:30 30:8; do
    songs=${songs_lines%:*} lines=${songs_lines#*:}
    cbk="$work/compact$songs-$lines.cbk"
    "$build/bench/bench_make_book" "$songs" "$cbk" --lines "$lines" --chords 4
    sed -i 's/"duplexPrint":true/"duplexPrint":false/' "$cbk"
    "$build/cantiloom" export-book "$cbk" "$work/plain.pdf"
    "$build/cantiloom" export-book --compact "$cbk" "$work/compact.pdf"
    printf 'Songbook of %d songs of %d lines: plain %d pages (%d of songs), compact %d pages (%d of songs)\n' \
      "$songs" "$lines" "$(pdf_pages "$work/plain.pdf")" "$(song_pages "$work/plain.pdf")" \
      "$(pdf_pages "$work/compact.pdf")" "$(song_pages "$work/compact.pdf")"
  done
  local name=BM_ExportBook500SongsCompactAgainstPlain csv="$work/compact.csv"
  "$build/bench/bench_book_pdf" --benchmark_filter="$name" --benchmark_repetitions=3 \
    --benchmark_format=csv >"$csv" 2>/dev/null
  printf 'Songbook PDF, 500 songs: compact %.0f ms, plain %.0f ms, ratio %.2f× (goal ≤ 1.3×)\n' \
    "$(counter "$csv" "${name}/manual_time_median" compactMs)" \
    "$(counter "$csv" "${name}/manual_time_median" plainMs)" \
    "$(counter "$csv" "${name}/manual_time_median" ratio)"
}

# Milliseconds of wall time of one run of a command, to the tenth.
wall_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.1f\n", ns / 1e6 }'
}

# The program started with a 500-song book until its window is shown, against one-widget Qt
# programs (an empty widget, and a push button showing text, which needs the fonts as every
# real window does), all whole processes on the same platform; runs alternate so that all see
# the same load.
window_start_500() {
  local cbk empty=() hello=() full=() i e h f
  cbk=$(book 500)
  for i in $(seq $((runs * 2 + 1))); do
    empty+=("$(wall_ms "$build/bench/bench_window_start" --empty)")
    hello+=("$(wall_ms "$build/bench/bench_window_start" --hello)")
    full+=("$(wall_ms "$build/bench/bench_window_start" "$cbk")")
  done
  # The first round only warms the caches.
  e=$(printf '%s\n' "${empty[@]:1}" | median)
  h=$(printf '%s\n' "${hello[@]:1}" | median)
  f=$(printf '%s\n' "${full[@]:1}" | median)
  printf 'Window start with 500 songs: %.0f ms; an empty one-widget Qt program %.0f ms (%.2f×), "Hello world!" button %.0f ms (%.2f×) (goal ≤ 1.5×)\n' \
    "$f" "$e" "$(awk -v f="$f" -v e="$e" 'BEGIN { print f / e }')" \
    "$h" "$(awk -v f="$f" -v h="$h" 'BEGIN { print f / h }')"
}

figures=(pdf_book_500_against_zlib pdf_book_100_wall pdf_book_500_memory png_song_200_against_zlib
  png_song_memory window_start_500 compact_pages)
[ $# -gt 0 ] && figures=("$@")

build_targets cantiloom bench_book_pdf bench_make_book bench_song_image bench_make_song \
  bench_window_start
for figure in "${figures[@]}"; do
  "$figure"
done

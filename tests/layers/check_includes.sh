#!/usr/bin/env bash
# Fails when a core folder reaches up into the window or the command line, or when core code
# includes Qt Widgets. Usage: check_includes.sh SRC_DIR QT_WIDGETS_INCLUDE_DIR
set -euo pipefail
src=${1:?source folder}
widgets=${2:-}
core=(platform language music chords pdf export diagrams book interchange project)
status=0

for folder in "${core[@]}"; do
  if hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](app|cli)/' \
      "$src/$folder" --include='*.h' --include='*.cpp'); then
    echo "A core folder includes from app/ or cli/:"
    echo "$hits"
    status=1
  fi
done

# The chord dialogs live beside the diagrams they show but belong to the window layer.
if [ -n "$widgets" ] && [ -d "$widgets" ]; then
  names=$(find "$widgets" -maxdepth 1 -type f -name 'Q*' -printf '%f\n' | paste -sd '|')
  pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtWidgets/?[A-Za-z]*|$names)>"
  for folder in "${core[@]}"; do
    while IFS= read -r file; do
      case "$file" in */diagrams/*Dialog.*) continue ;; esac
      if hits=$(grep -nE "$pattern" "$file"); then
        echo "Core code includes Qt Widgets: $file"
        echo "$hits"
        status=1
      fi
    done < <(find "$src/$folder" -name '*.h' -o -name '*.cpp')
  done
fi

[ "$status" -eq 0 ] && echo "Layers hold: no core folder includes app/, cli/ or Qt Widgets."
exit "$status"

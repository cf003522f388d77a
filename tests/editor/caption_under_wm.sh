#!/usr/bin/env bash
# The main window's caption as a window manager shows it, under Xvfb with
# openbox: exactly the editor's caption, nothing appended.  Then the window
# is closed through the window manager, and the editor must end.
# Usage: caption_under_wm.sh ORLENTA
set -euo pipefail
orlenta=$(realpath "$1")
expected='Velluminar  特效字幕编辑器 (V1.04 Build 20080629)'

run() {
  openbox >/dev/null 2>&1 &
  local wm=$!
  VELLUMINAR_REGISTRY="$work/registry.ini" QT_QPA_PLATFORM=xcb "$orlenta" >"$work/log" 2>&1 &
  local editor=$!
  # The main window is the one whose caption starts with the program's name
  # and goes on (the splash has no caption of its own).
  local title=""
  for _ in $(seq 150); do
    title=$(wmctrl -l 2>/dev/null | sed -E 's/^\S+\s+\S+\s+\S+\s+//' | grep '^Velluminar ' || true)
    [[ -n "$title" ]] && break
    sleep 0.1
  done
  local status=0
  if [[ "$title" != "$expected" ]]; then
    echo "caption: '$title', expected '$expected'; windows:" >&2
    wmctrl -l >&2 || true
    status=1
  fi
  wmctrl -c "$expected" || true
  for _ in $(seq 100); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$editor" 2>/dev/null; then
    echo "the editor did not end when closed" >&2
    kill "$editor"
    status=1
  fi
  kill "$wm" 2>/dev/null || true
  return $status
}
if [[ "${2:-}" == --inside ]]; then
  work=$3
  run
  exit
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xvfb-run -a "$0" "$orlenta" --inside "$work"

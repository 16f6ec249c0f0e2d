#!/usr/bin/env bash
# Starts a program offscreen, where it must keep running, and then on a virtual X display,
# where the title of its main window must contain the expected text.
# Usage: window_title.sh <program> <expected text>
set -euo pipefail
source "$(dirname "$0")/virtual_display.sh"
program="$1"
expected="$2"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export ZORV_HOME="$home"

QT_QPA_PLATFORM=offscreen "$program" &
pid=$!
sleep 1
if ! kill -0 "$pid" 2>/dev/null; then
  echo "$program ended when started offscreen" >&2
  exit 1
fi
kill "$pid"
wait "$pid" 2>/dev/null || true

title="$(run_on_virtual_display bash -c '
  "$1" & pid=$!
  title=""
  for _ in $(seq 1 50); do
    title="$(xwininfo -root -tree | grep -o "\"[^\"]*Ver\.[^\"]*\"" | head -n 1 || true)"
    [ -n "$title" ] && break
    sleep 0.2
  done
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  printf "%s" "$title"
' _ "$program")"
echo "title: $title"
[[ "$title" == *"$expected"* ]]

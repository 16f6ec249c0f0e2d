#!/usr/bin/env bash
# Starts the workbench twice. Offscreen nobody can answer its logon dialog: the program must
# say that the logon was abandoned and end by itself. On a virtual X display the frame,
# titled with its version, and the logon dialog "Connect" must appear.
# Usage: start_up.sh <program> <expected frame title text>
set -euo pipefail
program="$1"
expected="$2"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export ZORV_HOME="$home"

log="$(QT_QPA_PLATFORM=offscreen timeout 30 "$program" 2>&1)" || {
  echo "$program did not end by itself offscreen: $log" >&2
  exit 1
}
for text in "Connect" "CHECK  SELECT ANY DICTIONARY(FROM 10G)  or  SELECT ANY TABLE(TILL 10G)  rights !"; do
  if [[ "$log" != *"$text"* ]]; then
    echo "offscreen run did not report: $text" >&2
    echo "$log" >&2
    exit 1
  fi
done

titles="$(env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" & pid=$!
  titles=""
  for _ in $(seq 1 50); do
    titles="$(xwininfo -root -tree | grep -o "\"[^\"]*\"" || true)"
    [[ "$titles" == *"\"Connect\""* ]] && break
    sleep 0.2
  done
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  printf "%s" "$titles"
' _ "$program")"
echo "windows: $(echo "$titles" | grep -E "Ver\.|Connect" | tr '\n' ' ')"
[[ "$titles" == *"$expected"* && "$titles" == *"\"Connect\""* ]]

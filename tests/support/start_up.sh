#!/usr/bin/env bash
# Starts a program twice. Offscreen nobody can answer its logon dialog: the program must
# say that the logon was abandoned (the dialog's title and the further texts given) and
# end by itself. On a virtual X display the frame, titled with its version, and the
# logon dialog must appear.
# Usage: start_up.sh <program> <expected frame title text> <logon dialog title> [offscreen text ...]
# START_UP_SETTINGS, when set, names a MONITOR.INI to start with.
set -euo pipefail
source "$(dirname "$0")/virtual_display.sh"
program="$1"
expected="$2"
dialog="$3"
shift 3
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export ZORV_HOME="$home"
if [[ -n "${START_UP_SETTINGS:-}" ]]; then cp "$START_UP_SETTINGS" "$home/MONITOR.INI"; fi

log="$(QT_QPA_PLATFORM=offscreen timeout 30 "$program" 2>&1)" || {
  echo "$program did not end by itself offscreen: $log" >&2
  exit 1
}
for text in "$dialog" "$@"; do
  if [[ "$log" != *"$text"* ]]; then
    echo "offscreen run did not report: $text" >&2
    echo "$log" >&2
    exit 1
  fi
done

titles="$(run_on_virtual_display bash -c '
  "$1" & pid=$!
  titles=""
  for _ in $(seq 1 50); do
    titles="$(xwininfo -root -tree | grep -o "\"[^\"]*\"" || true)"
    [[ "$titles" == *"\"$2\""* ]] && break
    sleep 0.2
  done
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  printf "%s" "$titles"
' _ "$program" "$dialog")"
echo "windows: $(echo "$titles" | grep -E "Ver\.|$dialog" | tr '\n' ' ')"
[[ "$titles" == *"$expected"* && "$titles" == *"\"$dialog\""* ]]

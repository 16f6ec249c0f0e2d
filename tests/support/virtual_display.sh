# Sourced by the start-up tests. Runs a command on a virtual X display of its own: the
# server picks a free display number itself, so tests started in parallel never race for
# the same one (as "xvfb-run -a" does).
run_on_virtual_display() {
  local dir xpid display="" rc=0
  dir="$(mktemp -d)"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  xpid=$!
  for _ in $(seq 1 100); do
    [[ -s "$dir/display" && "$(wc -l <"$dir/display")" -ge 1 ]] && { display="$(head -n 1 "$dir/display")"; break; }
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z "$display" ]]; then
    echo "the virtual display did not start: $(cat "$dir/xvfb.log")" >&2
    kill "$xpid" 2>/dev/null || true
    rm -rf "$dir"
    return 1
  fi
  env -u QT_QPA_PLATFORM DISPLAY=":$display" "$@" || rc=$?
  kill "$xpid" 2>/dev/null || true
  wait "$xpid" 2>/dev/null || true
  rm -rf "$dir"
  return "$rc"
}

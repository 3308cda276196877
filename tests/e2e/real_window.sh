#!/bin/bash
# Opens a real window through the platform layer's real backend (SDL2 under
# Xvfb) with the helper program platform_real_window.
# Arguments: <quorvane executable> <source dir> <build dir>
set -u
build_dir="${3:?build dir}"
program="$build_dir/platform_real_window"
if [ ! -x "$program" ]; then
    echo "missing helper program: $program" >&2
    exit 1
fi
unset ENGINE_PLATFORM
export ENGINE_MESSAGEBOX=stderr
export LIBGL_ALWAYS_SOFTWARE=1
log="$(mktemp)"
# Personal data and the instance lock in folders of this run's own.
run_dir="$(mktemp -d)"
chmod 700 "$run_dir"
export XDG_RUNTIME_DIR="$run_dir" XDG_DATA_HOME="$run_dir"
trap 'rm -f "$log"; rm -rf "$run_dir"' EXIT
# Always on an X server of its own: another test's window or pointer moves
# on a shared one would change focus and enter/leave events under it.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$program" >"$log" 2>&1
status=$?
cat "$log"
[ $status -eq 0 ] || exit 1
grep -q "^PASS$" "$log" || exit 1
# The message box went to stderr and did not wait for anyone.
grep -q "^Quorvane: real window check$" "$log" || { echo "message box not printed" >&2; exit 1; }

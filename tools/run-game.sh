#!/usr/bin/env bash
# Sets up the machine, builds the engine with its asset tools
# (build/fonttool, build/effecttool) and runs the sample game: in a window
# when a display is there; otherwise under Xvfb for a few seconds, keeping a
# screenshot.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target quorvane fonttool effecttool

GAME="$ROOT/build/game/quorvane"

# Without any sound output OpenAL Soft would open nothing: use its null
# output then.
if [ -z "${ALSOFT_DRIVERS:-}" ] && [ ! -e /dev/snd/pcmC0D0p ] && [ -z "${PULSE_SERVER:-}" ] \
    && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ]; then
    echo "run-game: no sound output device found; running with OpenAL Soft's null output"
    export ALSOFT_DRIVERS=null
fi

if [ -n "${DISPLAY:-}" ]; then
    exec "$GAME" "$@"
fi

SHOT="$ROOT/build/sample-game.png"
echo "run-game: no display; running the game under Xvfb for a few seconds"
export ENGINE_MESSAGEBOX=stderr
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" bash -c '
    "$1" "${@:3}" &
    pid=$!
    sleep 6
    import -window root "$2"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
' run "$GAME" "$SHOT" "$@"
echo "run-game: screenshot saved to $SHOT"

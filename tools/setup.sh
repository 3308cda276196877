#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need, and
# builds Lua 5.1 from Debian's source package into third_party/lua5.1.
# Safe to run again: it does nothing when everything is present.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

PACKAGES=(
    build-essential cmake ninja-build pkg-config dpkg-dev
    clang lld libclang-rt-dev clang-format
    libsdl2-dev libx11-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 mesa-utils
    libopenal-dev libopenal1 libvorbis-dev libogg-dev
    libtinyxml-dev libstb-dev libjpeg62-turbo-dev zlib1g-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    libfreetype-dev fonts-dejavu-core
    xvfb xauth x11-utils xdotool imagemagick sox python3 python3-xlib
    # The message box SDL draws itself on X needs the X core fonts.
    xfonts-base
    # A pure-Lua library whose objects the saved-game tests save and load.
    lua-penlight
    stress-ng valgrind
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Lua 5.1 from Debian's source package. The saved-game code works on Lua's
# internal structures, so we need the whole source tree, not just lua.h.
LUA_DIR="$ROOT/third_party/lua5.1"
if [ ! -f "$LUA_DIR/src/lstate.h" ]; then
    if ! grep -rqs "^Types:.*deb-src" /etc/apt/sources.list.d/ \
        && ! grep -qs "^deb-src" /etc/apt/sources.list; then
        echo "setup: enabling Debian source packages"
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            $SUDO sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
        else
            sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/deb-src.list >/dev/null
        fi
        $SUDO apt-get update -q
    fi
    work="$(mktemp -d)"
    (
        cd "$work"
        # Extract without Debian's patches: the patched luaconf.h needs a
        # header that only the package build generates.
        apt-get source --download-only lua5.1
        dsc="$(ls lua5.1_*.dsc | head -n1)"
        dpkg-source --skip-patches -x "$dsc" lua-src >/dev/null
    )
    mkdir -p "$ROOT/third_party"
    rm -rf "$LUA_DIR"
    mv "$work/lua-src" "$LUA_DIR"
    rm -rf "$work"
    echo "setup: Lua 5.1 source in $LUA_DIR"
fi
# The saved-game reader and the script libraries need deep C stacks. (The
# header is rewritten only when it still has the small stack: a rewrite
# would rebuild Lua and relink everything on each run.)
if grep -q "$(printf '^#define LUAI_MAXCSTACK\t8000$')" "$LUA_DIR/src/luaconf.h"; then
    sed -i 's/^#define LUAI_MAXCSTACK\t8000$/#define LUAI_MAXCSTACK\t32767/' "$LUA_DIR/src/luaconf.h"
fi

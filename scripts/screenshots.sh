#!/bin/sh
# Takes the README's screenshots: each scene of build/tests/quillet_demo on
# a virtual display with a window manager (openbox), saved under docs/.
# Needs xvfb, openbox and imagemagick.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
demo="$top/build/tests/quillet_demo"
mkdir -p "$top/docs"
shoot() {  # scene file seconds
    n=99
    while [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    xpid=$!
    sleep 1
    DISPLAY=":$n" openbox >/dev/null 2>&1 &
    wpid=$!
    sleep 1
    [ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
    DISPLAY=":$n" "$demo" "$1" >/dev/null 2>&1 &
    apid=$!
    sleep "$3"
    DISPLAY=":$n" import -window root "$top/docs/$2"
    kill "$apid" "$wpid" "$xpid" 2>/dev/null || true
    wait 2>/dev/null || true
    echo "saved docs/$2"
}
if [ $# -gt 0 ]; then
    shoot "$1" "$1.png" "${2:-6}"
else
    for scene in startup connected editor dragdrop https properties history find openedits locked; do
        shoot "$scene" "$scene.png" 6
    done
fi

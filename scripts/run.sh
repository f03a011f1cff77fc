#!/bin/sh
# Installs what Quillet needs, builds it and starts it: on the desktop of
# the session when there is one, otherwise on a virtual display (Xvfb).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
as_user() {
    if [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
        sudo -u "$SUDO_USER" --preserve-env=DISPLAY,XAUTHORITY,WAYLAND_DISPLAY,XDG_RUNTIME_DIR "$@"
    else
        "$@"
    fi
}
as_user "$top/scripts/build.sh" -DQUILLET_TESTS=OFF
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    as_user "$top/build/quillet" "$@"
else
    echo "No display: starting Quillet on a virtual display (xvfb-run)."
    as_user xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/quillet" "$@"
fi

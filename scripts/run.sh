#!/bin/sh
# Installs what Quillet needs, builds it and starts it: on the desktop of
# the session when there is one, otherwise on a virtual display (Xvfb).
#   run.sh [QUILLET OPTIONS]   Quillet alone
#   run.sh --demo [OPTIONS]    Quillet connected to a local demo Zope with a
#                              sample site (scripts/demo.py), stopped with it
#   run.sh --demo-remove       removes what --demo installed
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
as_user() {
    if [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
        # QUILLET_ZOPE_WHEELS: the demo's folder of wheels (offline)
        sudo -u "$SUDO_USER" --preserve-env=DISPLAY,XAUTHORITY,WAYLAND_DISPLAY,XDG_RUNTIME_DIR,QUILLET_ZOPE_WHEELS "$@"
    else
        "$@"
    fi
}
demo=""
case ${1:-} in
    --demo-remove)
        as_user python3 "$top/scripts/demo.py" remove
        exit ;;
    --demo)
        demo=--demo
        shift ;;
esac
# launch COMMAND...: as the user; with --demo, through demo.py, which starts
# the demo Zope first, adds --settings for it and stops it afterwards.
launch() {
    if [ -n "$demo" ]; then
        as_user python3 "$top/scripts/demo.py" run "$@"
    else
        as_user "$@"
    fi
}
"$top/scripts/deps.sh" $demo
as_user "$top/scripts/build.sh" -DQUILLET_TESTS=OFF
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    launch "$top/build/quillet" "$@"
else
    echo "No display: starting Quillet on a virtual display (xvfb-run)."
    launch xvfb-run -a -s "-screen 0 1280x800x24" "$top/build/quillet" "$@"
fi

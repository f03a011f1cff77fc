#!/bin/sh
# Starts the built quillet on a virtual X display without XDG_RUNTIME_DIR,
# lets it run for a few seconds and checks that it said nothing: neither the
# web engine's set-up report, nor Qt's runtime directory warning, nor (as
# root) the web engine's sandbox note, nor any other Qt message.  Chromium's
# own log lines ("[pid:tid:date:LEVEL:file(line)] ...") depend on the GPU
# driver of the virtual display; they are shown but tolerated.
# Usage: quiet_start_test.sh QUILLET
set -u
quillet=$1
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
mkdir "$top/tmp" "$top/home"

env -u XDG_RUNTIME_DIR -u QT_LOGGING_RULES -u QTWEBENGINE_DISABLE_SANDBOX -u QT_QPA_PLATFORM \
    -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$top/tmp" HOME="$top/home" \
    xvfb-run -a -s "-screen 0 1280x800x24" \
    timeout -s TERM 8 "$quillet" --settings "$top/settings.ini" >"$top/out" 2>"$top/err"
rc=$?
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

[ "$rc" -eq 124 ] || fail "quillet ended by itself with exit code $rc before it was stopped"
[ ! -s "$top/out" ] || fail "stdout: $(cat "$top/out")"
grep -E '^\[[0-9]+:[0-9]+:[0-9/.]+:[A-Z]+:' "$top/err" | sed 's/^/tolerated: /'
if grep -vE '^\[[0-9]+:[0-9]+:[0-9/.]+:[A-Z]+:' "$top/err" | grep -q .; then
    fail "the start printed:
$(grep -vE '^\[[0-9]+:[0-9]+:[0-9/.]+:[A-Z]+:' "$top/err")"
fi
for said in "XDG_RUNTIME_DIR" "qt.webenginecontext" "Init Parameters" "Sandboxing disabled"; do
    ! grep -qF "$said" "$top/err" || fail "stderr mentions '$said'"
done

# The runtime directory Quillet made in place of Qt's warning: private.
user=$(id -un)
runtime="$top/tmp/runtime-$user"
[ -d /run/user/"$(id -u)" ] && runtime=/run/user/$(id -u)
[ -d "$runtime" ] || fail "no runtime directory $runtime"
[ "$(stat -c '%a %u' "$runtime")" = "700 $(id -u)" ] ||
    fail "runtime directory $runtime is $(stat -c '%a %u' "$runtime")"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "quiet start: no message from Qt or Quillet"

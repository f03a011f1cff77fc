#!/bin/sh
# Runs the built quillet with --help, --version and wrong options on a
# machine without a display: each must answer and exit before Qt's GUI
# platform or the web engine starts (starting either without a display
# would abort the program).
# Usage: cli_test.sh QUILLET
set -u
quillet=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run NAME ARGS...: runs quillet without a display; leaves $rc, $out/NAME.out
# and $out/NAME.err.
run() {
    name=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$quillet" "$@" \
        >"$out/$name.out" 2>"$out/$name.err"
    rc=$?
}

expect_rc() {
    [ "$rc" -eq "$2" ] || fail "$1: exit code $rc, expected $2; stderr: $(cat "$out/$1.err")"
}

expect_empty() {
    [ ! -s "$out/$1" ] || fail "$1 is not empty: $(cat "$out/$1")"
}

expect_line() {
    grep -qxF -- "$2" "$out/$1" || fail "$1 lacks the line '$2': $(cat "$out/$1")"
}

expect_text() {
    grep -qF -- "$2" "$out/$1" || fail "$1 lacks '$2': $(cat "$out/$1")"
}

for help in --help -h; do
    run "help$help" "$help"
    expect_rc "help$help" 0
    expect_empty "help$help.err"
    expect_line "help$help.out" "Usage: quillet [options]"
    for option in "-h, --help" "-v, --version" "--settings <file>" "--no-sandbox" \
                  "-platform <name>" "-style <style>" "-reverse" "--webEngineArgs"; do
        expect_text "help$help.out" "$option"
    done
done
cmp -s "$out/help--help.out" "$out/help-h.out" || fail "-h and --help differ"

built=$(date -r "$quillet" +%Y%m%d)
for version in --version -v; do
    run "version$version" "$version"
    expect_rc "version$version" 0
    expect_empty "version$version.err"
    [ "$(cat "$out/version$version.out")" = "Quillet 0.5B $built" ] ||
        fail "$version printed '$(cat "$out/version$version.out")', expected 'Quillet 0.5B $built'"
done

# Qt's options and --settings beside --help: still no GUI.
run with-qt-options -platform xcb -style=Fusion --settings /nonexistent/s.ini -reverse --help
expect_rc with-qt-options 0
expect_empty with-qt-options.err
cmp -s "$out/help--help.out" "$out/with-qt-options.out" || fail "--help among other options differs"

run unknown --bogus
expect_rc unknown 2
expect_empty unknown.out
expect_line unknown.err "quillet: unknown option --bogus"
expect_line unknown.err "Usage: quillet [options]"
tail -n +3 "$out/unknown.err" | cmp -s - "$out/help--help.out" || fail "the usage error does not end with the help"

run single-dash -settings /tmp/s.ini
expect_rc single-dash 2
expect_line single-dash.err "quillet: unknown option -settings"

run no-file --settings
expect_rc no-file 2
expect_line no-file.err "quillet: option --settings needs a file"

run no-value --settings=/tmp/s.ini -platform
expect_rc no-value 2
expect_line no-value.err "quillet: option -platform needs a value"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "command line: all checks passed"

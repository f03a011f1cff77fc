#!/bin/sh
# Builds the Debian package from the build directory with CPack (into a
# temporary directory, not the build's) and checks it: its name, its files
# (what cmake --install puts in place, plus the copyright file and the
# changelog), its control fields (the dependencies dpkg-shlibdeps computed
# from the binary among them) and that lintian finds no error in it.
# Skipped (77) where dpkg-deb or lintian is missing.
# Usage: deb_test.sh BUILD_DIR VERSION
set -u
build=$1
version=$2
for tool in dpkg-deb lintian; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing (scripts/deps.sh --tests installs it): skipped"
        exit 77
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack -G DEB" >&2
    exit 1
fi
arch=$(dpkg --print-architecture)
deb=$work/out/quillet_${version}_$arch.deb
if [ ! -f "$deb" ]; then
    ls "$work/out" >&2
    echo "FAIL: cpack wrote no quillet_${version}_$arch.deb" >&2
    exit 1
fi

# The files: exactly these, the program executable, the others not.
{
    sh "$(dirname "$0")/installed_files.sh"
    echo usr/share/doc/quillet/copyright
    echo usr/share/doc/quillet/changelog.gz
} | LC_ALL=C sort >"$work/expected"
dpkg-deb -c "$deb" >"$work/contents"
grep -v '^d' "$work/contents" | awk '{print $6}' | sed 's|^\./||' | LC_ALL=C sort >"$work/files"
echo "package files:"
sed 's/^/  /' "$work/files"
diff -u "$work/expected" "$work/files" >&2 || fail "the package's files differ from the expected list"
awk '$6 == "./usr/bin/quillet" {print $1}' "$work/contents" | grep -qx -- '-rwxr-xr-x' ||
    fail "usr/bin/quillet is not -rwxr-xr-x: $(grep ' ./usr/bin/quillet$' "$work/contents")"
grep -v '^d' "$work/contents" | grep -v ' \./usr/bin/quillet$' | awk '$1 != "-rw-r--r--"' >"$work/modes"
[ ! -s "$work/modes" ] || fail "files not -rw-r--r--: $(cat "$work/modes")"
awk '$2 != "root/root"' "$work/contents" >"$work/owners"
[ ! -s "$work/owners" ] || fail "entries not owned by root: $(cat "$work/owners")"

# The control fields.
field() {
    dpkg-deb -f "$deb" "$1"
}
echo "control:"
dpkg-deb -f "$deb" | sed 's/^/  /'
[ "$(field Package)" = quillet ] || fail "Package: '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version: '$(field Version)', expected '$version'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: '$(field Architecture)', expected '$arch'"
for name in Maintainer Section Homepage Description; do
    [ -n "$(field "$name")" ] || fail "no $name field"
done
depends=$(field Depends)
[ -n "$depends" ] || fail "Depends is empty"
# libsecret is loaded when the keyring is first used, and named by hand.
for lib in libqt6core6 libqt6widgets6 libqt6webenginewidgets6 libcurl libsecret-1-0; do
    echo "$depends" | tr ',' '\n' | grep -q "^ *$lib" || fail "Depends names no $lib package: '$depends'"
done
# Qt's catalogues, for its own dialogs in the user's language.
echo "$(field Recommends)" | tr ',' '\n' | grep -q "^ *qt6-translations-l10n" ||
    fail "Recommends names no qt6-translations-l10n: '$(field Recommends)'"
# The long description is README's paragraph, one line of the synopsis above.
[ "$(field Description | wc -l)" -gt 2 ] || fail "the Description has no long part: '$(field Description)'"

# lintian: no error (its warnings and notes are printed).
allow_root=
[ "$(id -u)" -ne 0 ] || allow_root=--allow-root
echo "lintian:"
# shellcheck disable=SC2086
lintian $allow_root --fail-on error "$deb" >"$work/lintian.out" 2>&1
rc=$?
sed 's/^/  /' "$work/lintian.out"
[ "$rc" -eq 0 ] || fail "lintian reports errors (exit code $rc)"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "Debian package: all checks passed"

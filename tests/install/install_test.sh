#!/bin/sh
# Installs the build into a staging directory (DESTDIR, prefix /usr, as a
# Debian package build does) and checks what arrived: exactly the program,
# the desktop entry, the icons, the AppStream metadata and the manual page,
# each valid as desktop-file-validate and appstreamcli see it.
# Usage: install_test.sh BUILD_DIR
set -u
build=$1
id=io.github.quillet.Quillet
sizes="16 22 24 32 48 64 128 256"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/root
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

if ! DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi

sh "$(dirname "$0")/installed_files.sh" | LC_ALL=C sort >"$work/expected"
(cd "$stage" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed"
echo "installed:"
sed 's/^/  /' "$work/installed"
diff -u "$work/expected" "$work/installed" >&2 || fail "the installed files differ from the expected list"

# The program: executable, no run path into the build tree, and it runs.
bin="$stage/usr/bin/quillet"
[ -x "$bin" ] || fail "usr/bin/quillet is not executable"
if command -v readelf >/dev/null && readelf -d "$bin" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    fail "usr/bin/quillet keeps a run path into the build tree"
fi
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$bin" --version)
[ "$version" = "Quillet 0.5B $(date -r "$bin" +%Y%m%d)" ] || fail "installed quillet --version: '$version'"
[ "$(date -r "$bin" +%Y%m%d)" = "$(date -r "$build/quillet" +%Y%m%d)" ] ||
    fail "the installed program's date is not the build's"

# The icons: each PNG has its size.
for size in $sizes; do
    png="$stage/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$png" ] || continue
    set -- $(od -An -tu1 -j16 -N8 "$png")
    w=$(( ($1 << 24) | ($2 << 16) | ($3 << 8) | $4 ))
    h=$(( ($5 << 24) | ($6 << 16) | ($7 << 8) | $8 ))
    [ "$w $h" = "$size $size" ] || fail "${size}x${size} icon is ${w}x${h}"
done
grep -q '<svg' "$stage/usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"

# The desktop entry.
desktop="$stage/usr/share/applications/$id.desktop"
echo "desktop-file-validate:"
if ! desktop-file-validate "$desktop" >"$work/validate.out" 2>&1 || [ -s "$work/validate.out" ]; then
    cat "$work/validate.out" >&2
    fail "desktop-file-validate"
fi
for line in "Type=Application" "Name=Quillet" "GenericName=Zope site editor" "Exec=quillet" \
            "Icon=$id" "Terminal=false" "Categories=Development;WebDevelopment;"; do
    grep -qxF "$line" "$desktop" || fail "the desktop entry lacks $line"
done
grep -q '^Comment=.' "$desktop" || fail "the desktop entry lacks a Comment"

# The AppStream metadata.
metainfo="$stage/usr/share/metainfo/$id.metainfo.xml"
echo "appstreamcli validate --no-net:"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
for text in '<component type="desktop-application">' "<id>$id</id>" \
            "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
            '<release version="0.5"' '<content_rating type="oars-1.1"'; do
    grep -qF "$text" "$metainfo" || fail "the metadata lacks $text"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "install: all checks passed"

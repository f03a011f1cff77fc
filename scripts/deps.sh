#!/bin/sh
# Installs the Debian packages Quillet needs to build, run and test.
# Run as root (or through sudo).
set -eu
if [ "$(id -u)" -ne 0 ]; then
    echo "deps.sh: run as root or with sudo" >&2
    exit 1
fi
PACKAGES="cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-webengine-dev libgl-dev libgl1-mesa-dri fonts-dejavu-core
  libcurl4-openssl-dev ca-certificates libsimpleini-dev libicu-dev libsodium-dev libsecret-1-dev
  libdtl-dev xvfb xauth xdg-utils librsvg2-bin
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n"
# The windows' translations: qt6-l10n-tools gives lupdate and lrelease,
# qt6-tools-dev the CMake package that finds them (Qt6LinguistTools), and
# qt6-translations-l10n Qt's own catalogues for its dialogs.
# The demo Zope (scripts/demo.py) lives in a virtual environment of Debian's
# Python.  A folder of wheels made on Debian (QUILLET_ZOPE_WHEELS, the
# offline install) leaves to Debian's own packages what Debian ships.
DEMO="python3-venv"
DEMO_OFFLINE="python3-tz python3-six python3-cffi python3-bs4 python3-soupsieve"
for option in "$@"; do
  case $option in
  --tests)
    # openssl makes the tests' certificates; clang and its runtimes
    # (libFuzzer, the sanitizers: libclang-rt-dev, the default version's, as
    # clang is) serve the fuzz smoke (scripts/fuzz.sh); the keyring tests run
    # a private Secret Service in a D-Bus session of their own
    # (tests/keyring/keyring_session.sh); dpkg-dev (dpkg-shlibdeps, for the
    # package's dependencies) and lintian serve the Debian package's test;
    # the demo's test sets the demo up offline and asks its server with curl.
    PACKAGES="$PACKAGES libgtest-dev python3 openssl appstream desktop-file-utils clang libclang-rt-dev
      dbus gnome-keyring libsecret-tools libglib2.0-bin dpkg-dev lintian
      $DEMO $DEMO_OFFLINE curl"
    ;;
  --demo)
    PACKAGES="$PACKAGES $DEMO"
    [ -z "${QUILLET_ZOPE_WHEELS:-}" ] || PACKAGES="$PACKAGES $DEMO_OFFLINE"
    ;;
  esac
done
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
fi

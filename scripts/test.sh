#!/bin/sh
# Installs what the tests need, builds everything and runs every test.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" --tests
as_user() {
    if [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
        sudo -u "$SUDO_USER" "$@"
    else
        "$@"
    fi
}
as_user "$top/scripts/build.sh" -DQUILLET_TESTS=ON
cd "$top"
as_user ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600

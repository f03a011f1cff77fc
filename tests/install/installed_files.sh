#!/bin/sh
# The files the install rules put in place, below the prefix /usr, one a
# line: what both the staged install and the Debian package must hold.
id=io.github.quillet.Quillet
echo usr/bin/quillet
echo "usr/share/applications/$id.desktop"
for size in 16 22 24 32 48 64 128 256; do
    echo "usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
done
echo "usr/share/icons/hicolor/scalable/apps/$id.svg"
echo "usr/share/metainfo/$id.metainfo.xml"
echo usr/share/man/man1/quillet.1.gz

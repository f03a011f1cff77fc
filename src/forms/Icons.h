#pragma once
// The 23 meta-type icons (16 x 16), drawn by Quillet itself, in the order
// of MetaTypeNames.

#include <QIcon>
#include <QPixmap>
#include <vector>

std::vector<QPixmap> MetaTypeImages();

// The icon with a small padlock over its lower right corner: the tree's
// mark of an object someone holds a WebDAV lock on.
QPixmap WithLockOverlay(const QPixmap &icon);

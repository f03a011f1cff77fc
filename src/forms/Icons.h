#pragma once
// The 23 meta-type icons (16 x 16), drawn by Quillet itself, in the order
// of MetaTypeNames.

#include <QIcon>
#include <QPixmap>
#include <vector>

std::vector<QPixmap> MetaTypeImages();

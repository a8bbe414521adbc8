// The painted landscapes that lie behind every task list and inside the theme picker's preview
// tiles. Every coordinate is a fraction of the area, so one scene fits a 56-pixel tile and a full
// window alike; the same inputs always give the same picture.
#pragma once

#include "models/enums.h"

#include <QSizeF>

class QPainter;

// Paints the scene of themeId into the rectangle (0, 0, size), clipped to it; dimmed (dark mode) lays a dark
// veil over it. The painter's state is left as it was found.
void paintScene(QPainter &painter, QSizeF size, ScenicThemeId themeId, bool dimmed);

// Translucent variants of a colour. Every see-through colour of the task views and the landscape
// painter is made here, so "a colour at 65 %" means the same everywhere.
#pragma once

#include <QColor>
#include <QRgb>

// The colour with its alpha replaced by round(clamp(fraction, 0, 1) · 255), halves away from zero;
// red, green and blue stay as they are.
QRgb withAlphaFraction(QRgb color, double fraction);
QColor withAlphaFraction(const QColor &color, double fraction);

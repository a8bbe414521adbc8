// What one text item in a view is given to lay out of a text that came from a user or a server.
// Laying out a text costs time in proportion to its length even when the item shows two lines,
// so a huge title (a hostile server, an old cache) would stall every view that shows it. Rows
// and labels get at most maxShownChars characters; editing fields always get the whole text.
#pragma once

#include <QString>

namespace shown {

inline constexpr qsizetype maxShownChars = 2000;

// text itself when short enough; otherwise its first characters (never half of a surrogate
// pair) followed by "…".
QString bounded(const QString &text, qsizetype maxChars = maxShownChars);

} // namespace shown

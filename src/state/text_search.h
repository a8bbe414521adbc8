// Substring test for the sidebar search, run over the lower-cased title and note of every task.
// Same answer as QStringView::contains (case-sensitive, by UTF-16 code unit), but scans eight code
// units per step, which keeps a search of 10,000 tasks well within a frame.
#pragma once

#include <QStringView>

// True when needle occurs in haystack; an empty needle occurs everywhere.
bool containsText(QStringView haystack, QStringView needle);

/*
 * Translates a RealtimeTable into two strings, its member name and its backend table id; the two
 * differ for folders ("groups") and userPrefs ("user_prefs").
 */
#include "services/realtime_row_event.h"

using namespace Qt::StringLiterals;

QString realtimeTableName(RealtimeTable table)
{
    switch (table) {
    case RealtimeTable::folders:
        return u"folders"_s;
    case RealtimeTable::lists:
        return u"lists"_s;
    case RealtimeTable::tasks:
        return u"tasks"_s;
    case RealtimeTable::userPrefs:
        return u"userPrefs"_s;
    }
    // Reached only by a value outside the enumerators; the result is then a null string.
    return {};
}

QString realtimeTableId(RealtimeTable table)
{
    switch (table) {
    case RealtimeTable::folders:
        return u"groups"_s;
    case RealtimeTable::lists:
        return u"lists"_s;
    case RealtimeTable::tasks:
        return u"tasks"_s;
    case RealtimeTable::userPrefs:
        return u"user_prefs"_s;
    }
    return {};
}

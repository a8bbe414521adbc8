// The three kinds of workspace record that sync row by row. Code that treats folders, lists and
// tasks alike takes a kind instead of being written once per kind.
#pragma once

#include <QString>

#include <array>

enum class RecordKind { folder, list, task };

inline constexpr std::array<RecordKind, 3> kRecordKinds {RecordKind::folder, RecordKind::list,
                                                         RecordKind::task};

// The backend table of the kind, which is also the prefix of its self-write keys ("tasks:t1").
inline QString recordTableName(RecordKind kind)
{
    switch (kind) {
    case RecordKind::folder:
        return QStringLiteral("folders");
    case RecordKind::list:
        return QStringLiteral("lists");
    case RecordKind::task:
        return QStringLiteral("tasks");
    }
    return {};
}

// A list of tasks: one of the four smart lists or a custom list. Immutable value; identity is id.
#pragma once

#include "models/enums.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <rapidjson/fwd.h>

class TodoList
{
public:
    // Accent colour of a newly created custom list (and of a payload without a usable colour).
    static constexpr quint32 kDefaultAccentColor = 0xFF4B63B8;
    static inline const QString kDefaultTitle = QStringLiteral("Untitled List");

    struct Fields
    {
        QString id;
        QString title;
        ScenicThemeId themeId = ScenicThemeId::savanna;
        std::optional<QString> folderId; // none: top level; always none for smart lists
        std::optional<SmartListType> smartType; // none: a custom list
        ListIcon icon = ListIcon::bulletedList;
        quint32 accentColor = kDefaultAccentColor; // 32-bit ARGB

        bool operator==(const Fields &) const = default;
    };

    struct Changes
    {
        std::optional<QString> title;
        std::optional<ScenicThemeId> themeId;
        std::optional<QString> folderId;
        bool clearFolderId = false; // wins over folderId
    };

    TodoList() = default;
    explicit TodoList(Fields fields) : _f(std::move(fields)) { }

    const QString &id() const { return _f.id; }
    const QString &title() const { return _f.title; }
    ScenicThemeId themeId() const { return _f.themeId; }
    const std::optional<QString> &folderId() const { return _f.folderId; }
    const std::optional<SmartListType> &smartType() const { return _f.smartType; }
    bool isSmart() const { return _f.smartType.has_value(); }
    ListIcon icon() const { return _f.icon; }
    quint32 accentColor() const { return _f.accentColor; }
    const Fields &fields() const { return _f; }

    bool operator==(const TodoList &) const = default;

    // id, smartType, icon and accentColor always carry over.
    TodoList copyWith(const Changes &changes) const;

    // Payload of a custom list; see payload_codec.h.
    rapidjson::Value toPayloadJson(rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator> &allocator) const;
    // Always a custom list (no smartType, bulleted-list icon). Throws PayloadTypeError.
    static TodoList fromPayloadJson(const QString &id, const rapidjson::Value &payload);

private:
    Fields _f;
};

// A folder (group) of custom lists; folders never nest. Immutable value; identity is id.
#pragma once

#include <QString>

#include <optional>
#include <rapidjson/fwd.h>

// Holds a folder's id, title and expanded state, with no setters: a change goes through copyWith,
// which takes a Changes and returns a new folder under the same id.
class TodoFolder
{
public:
    static inline const QString kDefaultTitle = QStringLiteral("Folder");

    struct Changes
    {
        std::optional<QString> title;
        std::optional<bool> isExpanded;
    };

    // Leaves id and title empty; kDefaultTitle is not applied here.
    TodoFolder() = default;
    TodoFolder(QString id, QString title, bool isExpanded = true)
        : _id(std::move(id)), _title(std::move(title)), _isExpanded(isExpanded)
    { }

    const QString &id() const { return _id; }
    const QString &title() const { return _title; }
    bool isExpanded() const { return _isExpanded; }

    // Only an unset field keeps its old value: a given false collapses the folder, and a given
    // empty title replaces the old one.
    TodoFolder copyWith(const Changes &changes) const
    {
        return TodoFolder(_id, changes.title.value_or(_title), changes.isExpanded.value_or(_isExpanded));
    }

    // Compares all three fields, so folders with one id but different isExpanded are unequal.
    bool operator==(const TodoFolder &) const = default;

    // Payload {"title", "isExpanded"}; see payload_codec.h.
    rapidjson::Value toPayloadJson(rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator> &allocator) const;
    // Throws PayloadTypeError.
    static TodoFolder fromPayloadJson(const QString &id, const rapidjson::Value &payload);

private:
    QString _id;
    QString _title;
    bool _isExpanded = true;
};

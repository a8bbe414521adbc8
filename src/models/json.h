// Small RapidJSON helpers shared by every subsystem that reads or writes JSON text.
// RapidJSON keeps member order, which the stored formats depend on.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <rapidjson/document.h>

namespace Json {

using Allocator = rapidjson::Document::AllocatorType;

struct ParseResult
{
    rapidjson::Document document;
    QString error; // empty on success
    bool ok() const { return error.isEmpty(); }
};

// Parses UTF-8 JSON text. On failure error says what and where (byte offset).
ParseResult parse(const QByteArray &utf8);

// Compact UTF-8 text of a value (no spaces, member order kept).
QByteArray toCompactText(const rapidjson::Value &value);

// A JSON string holding a UTF-8 copy of text, kept in allocator's memory (so the value must not
// outlive that allocator, which is always true for values of one document).
rapidjson::Value string(QStringView text, Allocator &allocator);
// A JSON string holding a copy of length bytes of ASCII text.
rapidjson::Value asciiString(const char *text, int length, Allocator &allocator);
// The text of a JSON string value; call only when value.IsString().
QString toQString(const rapidjson::Value &value);

// Member by name, or nullptr when value is not an object or has no such member.
const rapidjson::Value *member(const rapidjson::Value &object, const char *key);

} // namespace Json

// A JSON value (normally an object) held in a RapidJSON document, cheap to copy. Rows of one
// list answer share the parsed document, so 10,000 rows are parsed once and never copied.
// Readers get typed look-ups that say "absent" for a missing key and for a wrong type alike.
// Writers insert members; a shared value is copied first, so copies never see each other's edits.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <rapidjson/document.h>

namespace appwrite {

class JsonObject
{
public:
    // An empty object.
    JsonObject();
    // Parses JSON text holding an object; nullopt for invalid JSON or another kind of value.
    static std::optional<JsonObject> parse(QByteArrayView json);
    // A view of value, kept alive by owner (which must not change any more).
    static JsonObject share(std::shared_ptr<rapidjson::Document> owner, const rapidjson::Value &value);

    const rapidjson::Value &value() const { return *_value; }
    bool isObject() const { return _value->IsObject(); }
    bool isEmpty() const { return !isObject() || _value->MemberCount() == 0; }

    // The member, or nullptr when absent (or when this is not an object).
    const rapidjson::Value *find(QStringView key) const;
    bool contains(QStringView key) const { return find(key) != nullptr; }
    bool isNull(QStringView key) const;
    std::optional<QString> string(QStringView key) const;
    std::optional<bool> boolean(QStringView key) const;
    std::optional<qint64> integer(QStringView key) const;
    std::optional<double> number(QStringView key) const;
    // Present only when every element is a string.
    std::optional<QStringList> stringList(QStringView key) const;
    std::optional<JsonObject> object(QStringView key) const;

    // Compact JSON text of the value, members in their order.
    QByteArray toJson() const;

    JsonObject &insert(QStringView key, const QString &value);
    JsonObject &insert(QStringView key, const char16_t *value)
    {
        return insert(key, QStringView(value).toString());
    }
    // A narrow literal would silently pick the bool overload.
    JsonObject &insert(QStringView key, const char *value) = delete;
    JsonObject &insert(QStringView key, bool value);
    JsonObject &insert(QStringView key, qint64 value);
    JsonObject &insert(QStringView key, int value) { return insert(key, qint64(value)); }
    JsonObject &insert(QStringView key, double value);
    JsonObject &insert(QStringView key, const QStringList &value);
    JsonObject &insert(QStringView key, std::nullptr_t);
    JsonObject &remove(QStringView key);

    static QString toQString(const rapidjson::Value &string);
    static QByteArray serialize(const rapidjson::Value &value);

private:
    JsonObject(std::shared_ptr<rapidjson::Document> owner, const rapidjson::Value *value);
    // Makes this the sole owner of a root object document.
    rapidjson::Document &detach();
    JsonObject &insertValue(QStringView key, rapidjson::Value &&value);

    std::shared_ptr<rapidjson::Document> _owner;
    const rapidjson::Value *_value;
};

} // namespace appwrite

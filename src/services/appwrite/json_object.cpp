/*
 * Reads and edits JSON objects, each held as a shared rapidjson document plus a pointer to one
 * value inside it. The typed readers go through find() and return nullopt when a member is missing
 * or has another type. A nested object shares its parent's document, which keeps the pointer valid
 * without copying. The editing methods call detach() before they write, so a change does not show
 * in other JsonObjects that share the document.
 */
#include "services/appwrite/json_object.h"

#include "core/json_nesting.h"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace appwrite {

namespace {

std::shared_ptr<rapidjson::Document> emptyObjectDocument()
{
    auto document = std::make_shared<rapidjson::Document>();
    document->SetObject();
    return document;
}

// Passing the allocator makes rapidjson copy the bytes, so the value outlives the local utf8
// buffer. The allocator must belong to the document that will hold the value.
rapidjson::Value stringValue(const QString &text, rapidjson::Document::AllocatorType &allocator)
{
    const QByteArray utf8 = text.toUtf8();
    return rapidjson::Value(utf8.constData(), rapidjson::SizeType(utf8.size()), allocator);
}

} // namespace

JsonObject::JsonObject() : JsonObject(emptyObjectDocument(), nullptr)
{
    // The document is created inside the delegating call, so its address can be taken only now.
    _value = _owner.get();
}

JsonObject::JsonObject(std::shared_ptr<rapidjson::Document> owner, const rapidjson::Value *value)
    : _owner(std::move(owner)), _value(value)
{ }

std::optional<JsonObject> JsonObject::parse(QByteArrayView json)
{
    // The nesting check has to run before Parse(), because rapidjson's default parser recurses
    // once per level and deep input could exhaust the stack.
    if (velkin::jsonNestsDeeperThan(json.data(), size_t(json.size())))
        return std::nullopt;
    auto document = std::make_shared<rapidjson::Document>();
    document->Parse<rapidjson::kParseValidateEncodingFlag>(json.data(), size_t(json.size()));
    if (document->HasParseError() || !document->IsObject())
        return std::nullopt;
    // Taken before the move: within the constructor call the order of evaluating the arguments is
    // unspecified, and document could already be empty.
    const rapidjson::Value *root = document.get();
    return JsonObject(std::move(document), root);
}

// The value must live inside the owner's document; the shared pointer is all that keeps it alive.
JsonObject JsonObject::share(std::shared_ptr<rapidjson::Document> owner, const rapidjson::Value &value)
{
    return JsonObject(std::move(owner), &value);
}

const rapidjson::Value *JsonObject::find(QStringView key) const
{
    if (!_value->IsObject())
        return nullptr;
    // StringRef() borrows these bytes without copying, so name must stay alive until the lookup is
    // done.
    const QByteArray name = key.toUtf8();
    const auto it = _value->FindMember(
        rapidjson::Value(rapidjson::StringRef(name.constData(), rapidjson::SizeType(name.size()))));
    return it == _value->MemberEnd() ? nullptr : &it->value;
}

bool JsonObject::isNull(QStringView key) const
{
    const auto *member = find(key);
    return member && member->IsNull();
}

QString JsonObject::toQString(const rapidjson::Value &string)
{
    return QString::fromUtf8(string.GetString(), qsizetype(string.GetStringLength()));
}

std::optional<QString> JsonObject::string(QStringView key) const
{
    const auto *member = find(key);
    if (!member || !member->IsString())
        return std::nullopt;
    return toQString(*member);
}

std::optional<bool> JsonObject::boolean(QStringView key) const
{
    const auto *member = find(key);
    if (!member || !member->IsBool())
        return std::nullopt;
    return member->GetBool();
}

std::optional<qint64> JsonObject::integer(QStringView key) const
{
    const auto *member = find(key);
    // Only whole numbers within the signed 64-bit range qualify: 5 is returned, while 5.0 is
    // parsed as a double and gives nullopt. number() accepts both.
    if (!member || !member->IsInt64())
        return std::nullopt;
    return member->GetInt64();
}

std::optional<double> JsonObject::number(QStringView key) const
{
    const auto *member = find(key);
    if (!member || !member->IsNumber())
        return std::nullopt;
    return member->GetDouble();
}

std::optional<QStringList> JsonObject::stringList(QStringView key) const
{
    const auto *member = find(key);
    if (!member || !member->IsArray())
        return std::nullopt;
    QStringList list;
    list.reserve(qsizetype(member->Size()));
    for (const auto &element : member->GetArray()) {
        // One element of another type rejects the whole list, so ["a", 1] gives nullopt rather
        // than a shortened list.
        if (!element.IsString())
            return std::nullopt;
        list << toQString(element);
    }
    return list;
}

std::optional<JsonObject> JsonObject::object(QStringView key) const
{
    const auto *member = find(key);
    if (!member || !member->IsObject())
        return std::nullopt;
    // Sharing the owner raises its use count, so a later edit of either the parent or this object
    // works on a copy.
    return JsonObject(_owner, member);
}

QByteArray JsonObject::serialize(const rapidjson::Value &value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

QByteArray JsonObject::toJson() const
{
    return serialize(*_value);
}

// Ensures this object is the sole owner of a document whose root is the object itself, copying
// only the part _value points to. A pointer obtained from find() earlier may belong to the old
// document afterwards.
rapidjson::Document &JsonObject::detach()
{
    if (_owner.use_count() != 1 || _value != _owner.get() || !_owner->IsObject()) {
        auto copy = std::make_shared<rapidjson::Document>();
        if (_value->IsObject())
            copy->CopyFrom(*_value, copy->GetAllocator());
        else
            copy->SetObject();
        // The old document is released only after the copy is complete, since _value may point
        // into it.
        _owner = std::move(copy);
        _value = _owner.get();
    }
    return *_owner;
}

JsonObject &JsonObject::insertValue(QStringView key, rapidjson::Value &&value)
{
    rapidjson::Document &document = detach();
    auto &allocator = document.GetAllocator();
    const QByteArray name = key.toUtf8();
    const auto it = document.FindMember(
        rapidjson::Value(rapidjson::StringRef(name.constData(), rapidjson::SizeType(name.size()))));
    // An existing member keeps its position and only its value changes; a new one is appended with
    // its own copy of the key, because name ends with this method.
    if (it != document.MemberEnd())
        it->value = std::move(value);
    else
        document.AddMember(rapidjson::Value(name.constData(), rapidjson::SizeType(name.size()), allocator),
                           std::move(value), allocator);
    return *this;
}

JsonObject &JsonObject::insert(QStringView key, const QString &value)
{
    // Detaching first matters: the string has to be allocated in the document that will keep it.
    // The detach() inside insertValue() then finds a sole owner and returns the same document.
    rapidjson::Document &document = detach();
    return insertValue(key, stringValue(value, document.GetAllocator()));
}

JsonObject &JsonObject::insert(QStringView key, bool value)
{
    return insertValue(key, rapidjson::Value(value));
}

JsonObject &JsonObject::insert(QStringView key, qint64 value)
{
    return insertValue(key, rapidjson::Value(int64_t(value)));
}

JsonObject &JsonObject::insert(QStringView key, double value)
{
    return insertValue(key, rapidjson::Value(value));
}

JsonObject &JsonObject::insert(QStringView key, const QStringList &value)
{
    rapidjson::Document &document = detach();
    // The elements are allocated in the detached document too, so moving the array in copies
    // nothing.
    rapidjson::Value array(rapidjson::kArrayType);
    for (const QString &element : value)
        array.PushBack(stringValue(element, document.GetAllocator()), document.GetAllocator());
    return insertValue(key, std::move(array));
}

JsonObject &JsonObject::insert(QStringView key, std::nullptr_t)
{
    return insertValue(key, rapidjson::Value(rapidjson::kNullType));
}

JsonObject &JsonObject::remove(QStringView key)
{
    // Checking first spares a shared document the copy when there is nothing to remove.
    if (!contains(key))
        return *this;
    rapidjson::Document &document = detach();
    const QByteArray name = key.toUtf8();
    // EraseMember() keeps the order of the remaining members, unlike rapidjson's RemoveMember(),
    // which moves the last one into the gap.
    document.EraseMember(
        rapidjson::Value(rapidjson::StringRef(name.constData(), rapidjson::SizeType(name.size()))));
    return *this;
}

} // namespace appwrite

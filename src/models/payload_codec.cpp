/*
 * Turns tasks, lists, folders and the user into JSON objects and back. Writers add their members
 * in a fixed order, and readers pass the same positions as hints, so the two sides have to be
 * changed together to keep look-ups fast. Text and boolean members of the wrong type raise
 * PayloadTypeError, while unusable dates and colours are replaced by none or a default. Record ids
 * of tasks, lists and folders are not part of the payload and are handed in by the caller.
 */
#include "models/payload_codec.h"

#include "models/date_text.h"
#include "models/smart_lists.h"

#include <array>
#include <cstring>

using namespace Qt::StringLiterals;
namespace K = PayloadKeys;
using rapidjson::Value;

// An empty key stands for the payload itself. Key and expected type are also kept apart from the
// message, so that fromPayloadJson can raise the error again with the step's position in front of
// the key.
PayloadTypeError::PayloadTypeError(const QString &key, const char *expected)
    : std::runtime_error(key.isEmpty()
                             ? std::string("payload is not a JSON ") + expected
                             : "payload key \"" + key.toStdString() + "\" is not a JSON " + expected),
      _key(key), _expected(expected)
{ }

namespace {

// Member lookup. Payloads written by this system keep a fixed key order, so the member at the
// expected position is tried first; any other order falls back to a search.
template<std::size_t N> const Value *lookup(const Value &object, const char (&key)[N], int hint)
{
    // N counts the literal's terminating zero, which the JSON name does not have.
    constexpr rapidjson::SizeType length = N - 1;
    // A hint of -1 goes straight to the search. The caller must have made sure that object is a
    // JSON object.
    if (hint >= 0 && rapidjson::SizeType(hint) < object.MemberCount()) {
        const auto &member = *(object.MemberBegin() + hint);
        if (member.name.GetStringLength() == length && std::memcmp(member.name.GetString(), key, length) == 0)
            return &member.value;
    }
    // A wrong hint costs time but does not change what is found, since the name was compared
    // first.
    const auto it = object.FindMember(rapidjson::StringRef(key, length));
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// A member that is present and not null.
template<std::size_t N> const Value *present(const Value &object, const char (&key)[N], int hint)
{
    const Value *v = lookup(object, key, hint);
    return v && !v->IsNull() ? v : nullptr;
}

template<std::size_t N>
std::optional<QString> readOptionalText(const Value &object, const char (&key)[N], int hint = -1)
{
    const Value *v = present(object, key, hint);
    if (!v)
        return std::nullopt;
    // Numbers and other types are refused rather than converted; absent and null both count as no
    // value.
    if (!v->IsString())
        throw PayloadTypeError(QLatin1String(key), "string");
    return Json::toQString(*v);
}

template<std::size_t N>
QString readText(const Value &object, const char (&key)[N], const QString &fallback, int hint = -1)
{
    return readOptionalText(object, key, hint).value_or(fallback);
}

template<std::size_t N> bool readBool(const Value &object, const char (&key)[N], bool fallback, int hint = -1)
{
    const Value *v = present(object, key, hint);
    if (!v)
        return fallback;
    // There is no conversion here either: 1 or "true" raises the error.
    if (!v->IsBool())
        throw PayloadTypeError(QLatin1String(key), "boolean");
    return v->GetBool();
}

void requireObject(const Value &payload)
{
    if (!payload.IsObject())
        throw PayloadTypeError(QString(), "object");
}

// The list id of a task payload. Thousands of tasks name the same few lists, so the texts of the
// ids read last on this thread are kept and handed out again: one shared string per list instead
// of one per task (a few dozen bytes each, and an allocation fewer per task read).
QString sharedListId(const Value &value)
{
    struct Slot
    {
        QByteArray utf8;
        QString text;
    };
    constexpr std::size_t kSlots = 64;
    // One table per thread needs no lock. The strings handed out are implicitly shared, so
    // replacing a slot does not alter those already held by tasks.
    thread_local std::array<Slot, kSlots> recent;
    const char *bytes = value.GetString();
    const qsizetype length = qsizetype(value.GetStringLength());
    // Long ids skip the table, which bounds the memory it can hold on to.
    if (length > 64)
        return Json::toQString(value);
    // The hash (FNV-1a) only picks the slot; equality is decided by comparing the bytes, so two
    // ids that share a slot just replace each other.
    std::size_t hash = 14695981039346656037ull;
    for (qsizetype i = 0; i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    Slot &slot = recent[hash % kSlots];
    // An empty id also matches a slot not used yet, whose text is empty as well.
    if (slot.utf8.size() != length || std::memcmp(slot.utf8.constData(), bytes, std::size_t(length)) != 0) {
        slot.utf8 = QByteArray(bytes, length);
        slot.text = Json::toQString(value);
    }
    return slot.text;
}

Value dateTimeValue(const DateTime &date, Json::Allocator &a)
{
    char buffer[DateText::kDateTimeBufferSize];
    const int length = DateText::writeDateTime(date, buffer);
    // The text is copied into the pool, so the local buffer may go out of scope.
    return Json::asciiString(buffer, length, a);
}

Value optionalDateTime(const std::optional<DateTime> &date, Json::Allocator &a)
{
    return date ? dateTimeValue(*date, a) : Value(rapidjson::kNullType);
}

// The hints follow the order written by TaskStep::toJson. The caller has to check that map is an
// object.
TaskStep stepFromJson(const Value &map)
{
    return TaskStep(readText(map, K::id, QString(), 0), readText(map, K::title, QString(), 1),
                    readBool(map, K::isCompleted, false, 2));
}

// Colours are 32-bit ARGB; an integer outside that range keeps its low 32 bits.
quint32 readAccentColor(const Value &payload)
{
    const Value *v = present(payload, K::accentColorValue, 3);
    // Negative numbers arrive here, and the conversion keeps their low bits: -1 becomes
    // 0xFFFFFFFF, and 4294967301 becomes 5.
    if (v && v->IsInt64())
        return quint32(quint64(v->GetInt64()) & 0xFFFFFFFFu);
    // Reached by integers above the signed 64-bit range.
    if (v && v->IsUint64())
        return quint32(v->GetUint64() & 0xFFFFFFFFu);
    // A missing, null, fractional or non-numeric colour gives the default instead of an error.
    return TodoList::kDefaultAccentColor;
}

} // namespace

// --- dates -----------------------------------------------------------------------------------

std::optional<DateTime> TodoTask::_parseDate(const Value &value)
{
    // Null and other non-text values mean no date and do not throw, so a damaged date does not
    // cost the whole task.
    if (!value.IsString() || value.GetStringLength() == 0)
        return std::nullopt;
    return DateText::parseDateTime(QByteArrayView(value.GetString(), qsizetype(value.GetStringLength())));
}

std::optional<DateTime> TodoTask::_parseCalendarDate(const Value &value)
{
    if (!value.IsString())
        return std::nullopt;
    return DateText::parseCalendarDate(QByteArrayView(value.GetString(), qsizetype(value.GetStringLength())));
}

QString TodoTask::_formatCalendarDate(const DateTime &date)
{
    return DateText::formatCalendarDate(date);
}

// --- steps -----------------------------------------------------------------------------------

Value TaskStep::toJson(Json::Allocator &a) const
{
    Value obj(rapidjson::kObjectType);
    // Key names are referenced, not copied, which works because they are constants that outlive
    // the document.
    obj.AddMember(rapidjson::StringRef(K::id), Json::string(_id, a), a);
    obj.AddMember(rapidjson::StringRef(K::title), Json::string(_title, a), a);
    obj.AddMember(rapidjson::StringRef(K::isCompleted), Value(_isCompleted), a);
    return obj;
}

TaskStep TaskStep::fromJson(const Value &map)
{
    requireObject(map);
    return stepFromJson(map);
}

// --- tasks -----------------------------------------------------------------------------------

Value TodoTask::toPayloadJson(Json::Allocator &a) const
{
    const Data &d = *_d;
    // Absent dates are written as null, so each member keeps its position and the reader's hints
    // stay right.
    const auto date = [&](Data::Date which) { return optionalDateTime(d.date(which), a); };
    Value obj(rapidjson::kObjectType);
    obj.AddMember(rapidjson::StringRef(K::title), Json::string(d.title, a), a);
    obj.AddMember(rapidjson::StringRef(K::listId), Json::string(d.listId, a), a);
    obj.AddMember(rapidjson::StringRef(K::createdAt), dateTimeValue(createdAt(), a), a);
    obj.AddMember(rapidjson::StringRef(K::isCompleted), Value(isCompleted()), a);
    obj.AddMember(rapidjson::StringRef(K::isImportant), Value(isImportant()), a);
    obj.AddMember(rapidjson::StringRef(K::inMyDay), Value(inMyDay()), a);
    obj.AddMember(rapidjson::StringRef(K::dueDate), date(Data::due), a);
    const std::optional<DateTime> dismissed = myDayDismissedOn();
    // Stored as a plain calendar day, unlike the other dates, so that it names the same day in
    // whichever time zone it is read.
    obj.AddMember(rapidjson::StringRef(K::myDayDismissedOn),
                  dismissed ? Json::string(_formatCalendarDate(*dismissed), a) : Value(rapidjson::kNullType),
                  a);
    obj.AddMember(rapidjson::StringRef(K::completedAt), date(Data::completion), a);
    obj.AddMember(rapidjson::StringRef(K::reminderAt), date(Data::reminder), a);
    obj.AddMember(rapidjson::StringRef(K::reminderNotifiedAt), date(Data::reminderNotified), a);
    obj.AddMember(rapidjson::StringRef(K::repeatRule), Json::string(repeatRuleName(repeatRule()), a), a);
    obj.AddMember(rapidjson::StringRef(K::note), Json::string(note(), a), a);
    Value steps(rapidjson::kArrayType);
    // Sizes the array once, as growing it would leave the outgrown blocks behind in the pool.
    steps.Reserve(rapidjson::SizeType(this->steps().size()), a);
    for (const TaskStep &step : this->steps())
        steps.PushBack(step.toJson(a), a);
    // AddMember moves the array into obj and leaves the local value null.
    obj.AddMember(rapidjson::StringRef(K::steps), steps, a);
    return obj;
}

TodoTask TodoTask::fromPayloadJson(const QString &id, const Value &payload,
                                   const std::optional<QString> &fallbackListId, const Clock &clock)
{
    requireObject(payload);
    // Uses lookup rather than present because _parseDate already turns null into no date.
    const auto date = [&payload](const auto &key, int hint) -> std::optional<DateTime> {
        const Value *v = lookup(payload, key, hint);
        return v ? _parseDate(*v) : std::nullopt;
    };

    Fields f;
    f.id = id;
    f.title = readText(payload, K::title, QString(), 0);
    // The list is the payload's own, else the caller's fallback when that is not empty, else the
    // smart tasks list.
    if (const Value *listId = present(payload, K::listId, 1)) {
        if (!listId->IsString())
            throw PayloadTypeError(QLatin1String(K::listId), "string");
        f.listId = sharedListId(*listId);
    } else if (fallbackListId && !fallbackListId->isEmpty()) {
        f.listId = *fallbackListId;
    } else {
        f.listId = SmartListIds::tasks;
    }
    // The clock is asked only for a task stored without a usable creation time.
    const std::optional<DateTime> createdAt = date(K::createdAt, 2);
    f.createdAt = createdAt ? *createdAt : clock.now();
    f.isCompleted = readBool(payload, K::isCompleted, false, 3);
    f.isImportant = readBool(payload, K::isImportant, false, 4);
    f.inMyDay = readBool(payload, K::inMyDay, false, 5);
    f.dueDate = date(K::dueDate, 6);
    if (const Value *v = lookup(payload, K::myDayDismissedOn, 7))
        f.myDayDismissedOn = _parseCalendarDate(*v);
    f.completedAt = date(K::completedAt, 8);
    f.reminderAt = date(K::reminderAt, 9);
    f.reminderNotifiedAt = date(K::reminderNotifiedAt, 10);
    if (const Value *rule = present(payload, K::repeatRule, 11)) {
        if (!rule->IsString())
            throw PayloadTypeError(QLatin1String(K::repeatRule), "string");
        // An unknown rule name becomes none, while a rule that is not text is an error.
        f.repeatRule = repeatRuleFromName(Json::toQString(*rule));
    }
    f.note = readText(payload, K::note, QString(), 12);
    // Anything but an array is read as no steps.
    if (const Value *steps = lookup(payload, K::steps, 13); steps && steps->IsArray()) {
        f.steps.reserve(steps->Size());
        for (rapidjson::SizeType i = 0; i < steps->Size(); ++i) {
            const Value &element = (*steps)[i];
            // Elements that are not objects are dropped without an error, but i still counts them,
            // so a reported index is the position in the stored array.
            if (!element.IsObject())
                continue;
            try {
                f.steps.append(stepFromJson(element));
            } catch (const PayloadTypeError &error) {
                // Names the place of the fault: a wrong title in the third element is reported as
                // "steps[2].title".
                throw PayloadTypeError(u"steps[%1].%2"_s.arg(i).arg(error.key()), error.expected());
            }
        }
    }
    return TodoTask(std::move(f));
}

// --- lists -----------------------------------------------------------------------------------

Value TodoList::toPayloadJson(Json::Allocator &a) const
{
    Value obj(rapidjson::kObjectType);
    obj.AddMember(rapidjson::StringRef(K::title), Json::string(_f.title, a), a);
    // Only these four members are stored; the smart type and the icon are not.
    obj.AddMember(rapidjson::StringRef(K::folderId),
                  _f.folderId ? Json::string(*_f.folderId, a) : Value(rapidjson::kNullType), a);
    obj.AddMember(rapidjson::StringRef(K::themeId), Json::string(scenicThemeName(_f.themeId), a), a);
    obj.AddMember(rapidjson::StringRef(K::accentColorValue), Value(unsigned(_f.accentColor)), a);
    return obj;
}

TodoList TodoList::fromPayloadJson(const QString &id, const Value &payload)
{
    requireObject(payload);
    Fields f;
    f.id = id;
    f.title = readText(payload, K::title, kDefaultTitle, 0);
    f.folderId = readOptionalText(payload, K::folderId, 1);
    // The second key is consulted only when the first is absent or null. It has no fixed position,
    // so it is searched for by name.
    if (!f.folderId)
        f.folderId = readOptionalText(payload, K::groupId);
    // A missing or unknown theme name gives savanna.
    f.themeId = scenicThemeFromName(readText(payload, K::themeId, QString(), 2));
    f.accentColor = readAccentColor(payload);
    // A list read from a payload is always a custom one, with the plain list icon.
    f.smartType = std::nullopt;
    f.icon = ListIcon::bulletedList;
    return TodoList(std::move(f));
}

// --- folders ---------------------------------------------------------------------------------

Value TodoFolder::toPayloadJson(Json::Allocator &a) const
{
    Value obj(rapidjson::kObjectType);
    obj.AddMember(rapidjson::StringRef(K::title), Json::string(_title, a), a);
    obj.AddMember(rapidjson::StringRef(K::isExpanded), Value(_isExpanded), a);
    return obj;
}

TodoFolder TodoFolder::fromPayloadJson(const QString &id, const Value &payload)
{
    requireObject(payload);
    // A folder stored without its expanded state opens expanded.
    return TodoFolder(id, readText(payload, K::title, kDefaultTitle, 0),
                      readBool(payload, K::isExpanded, true, 1));
}

// --- user ------------------------------------------------------------------------------------

Value AppUser::toJson(Json::Allocator &a) const
{
    Value obj(rapidjson::kObjectType);
    obj.AddMember(rapidjson::StringRef(K::id), Json::string(_id, a), a);
    obj.AddMember(rapidjson::StringRef(K::name), Json::string(_name, a), a);
    obj.AddMember(rapidjson::StringRef(K::email), Json::string(_email, a), a);
    return obj;
}

std::optional<AppUser> AppUser::fromJson(const Value &value)
{
    if (!value.IsObject())
        return std::nullopt;
    // All three members are read before the id is judged, so a wrongly typed name or e-mail
    // address throws even when the id is blank.
    const std::optional<QString> id = readOptionalText(value, K::id, 0);
    QString name = readText(value, K::name, QString(), 1);
    QString email = readText(value, K::email, QString(), 2);
    const QString trimmedId = id.value_or(QString()).trimmed();
    if (trimmedId.isEmpty())
        return std::nullopt;
    // The id is kept trimmed, whereas name and e-mail address stay as stored; displayName trims
    // the name when it is shown.
    return AppUser(trimmedId, std::move(name), std::move(email));
}

// --- text ------------------------------------------------------------------------------------

namespace {
template<typename Record> QByteArray payloadText(const Record &record)
{
    // The document serves only as the owner of the memory pool. It is declared before the value,
    // so it outlives it, and the text returned is a copy that needs neither.
    rapidjson::Document document;
    const Value payload = record.toPayloadJson(document.GetAllocator());
    return Json::toCompactText(payload);
}
} // namespace

QByteArray toPayloadText(const TodoTask &task)
{
    return payloadText(task);
}

QByteArray toPayloadText(const TodoList &list)
{
    return payloadText(list);
}

QByteArray toPayloadText(const TodoFolder &folder)
{
    return payloadText(folder);
}

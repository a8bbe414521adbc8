#include "services/cached_workspace_state.h"

#include "core/json_nesting.h"
#include "models/date_text.h"
#include "models/payload_codec.h"

#include <rapidjson/writer.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using rapidjson::Value;

namespace {

namespace Keys {
inline constexpr char schemaVersion[] = "schemaVersion";
inline constexpr char user[] = "user";
inline constexpr char folders[] = "folders";
inline constexpr char customLists[] = "customLists";
inline constexpr char tasks[] = "tasks";
inline constexpr char prefs[] = "prefs";
inline constexpr char pendingQueue[] = "pendingQueue";
inline constexpr char lastSyncedAt[] = "lastSyncedAt";
// Entry of folders, customLists and tasks
inline constexpr char id[] = "id";
inline constexpr char payload[] = "payload";
} // namespace Keys

// Thrown inside fromJson for a document that must be refused as a whole.
struct UnreadableDocument
{
};

// Large workspaces are encoded and decoded in a few parts side by side (on the cache writer's
// thread and helpers it starts), so a save or load of many tasks stays short.
constexpr qsizetype kRecordsPerPart = 2000;
constexpr unsigned kMaxParts = 4;

int partsFor(qsizetype count)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return int(std::clamp<qsizetype>(count / kRecordsPerPart, 1, std::min(cores, kMaxParts)));
}

// Runs work(part, begin, end) over count items split into parts, part 0 on the calling thread.
// An exception thrown by any part is rethrown here after all parts have finished.
template <typename Work>
void runInParts(qsizetype count, int parts, Work work)
{
    std::vector<std::exception_ptr> errors(parts);
    const auto runPart = [&](int part) {
        try {
            work(part, count * part / parts, count * (part + 1) / parts);
        } catch (...) {
            errors[part] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(parts - 1);
    for (int part = 1; part < parts; ++part)
        helpers.emplace_back(runPart, part);
    runPart(0);
    for (std::thread &helper : helpers)
        helper.join();
    for (const std::exception_ptr &error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}

// The writer's output: a QByteArray filled through a raw cursor. Parts of the file text are
// written into streams of their own and handed on as pieces, never copied together.
class ByteArrayStream
{
public:
    using Ch = char;
    explicit ByteArrayStream(qsizetype capacity = 4096) { arm(capacity); }

    void Put(char c)
    {
        if (_cursor == _end)
            grow(1);
        *_cursor++ = c;
    }
    void PutUnsafe(char c) { *_cursor++ = c; }
    void Reserve(std::size_t count)
    {
        if (std::size_t(_end - _cursor) < count)
            grow(count);
    }
    void Append(const char *data, std::size_t count)
    {
        Reserve(count);
        std::memcpy(_cursor, data, count);
        _cursor += count;
    }
    void Flush() {}

    // The text written so far; the stream starts over empty.
    QByteArray take(qsizetype nextCapacity = 4096)
    {
        _bytes.truncate(_cursor - _bytes.data());
        QByteArray text = std::move(_bytes);
        arm(nextCapacity);
        return text;
    }

private:
    void arm(qsizetype capacity)
    {
        _bytes = QByteArray();
        _bytes.resize(capacity);  // new bytes stay uninitialised: untouched pages cost nothing
        _cursor = _bytes.data();
        _end = _cursor + capacity;
    }
    void grow(std::size_t count)
    {
        const qsizetype used = _cursor - _bytes.data();
        const qsizetype capacity = std::max(_bytes.size() * 2, used + qsizetype(count) + 4096);
        _bytes.resize(capacity);
        _cursor = _bytes.data() + used;
        _end = _bytes.data() + capacity;
    }

    QByteArray _bytes;
    char *_cursor = nullptr;
    char *_end = nullptr;
};

// Found by the writer through argument-dependent lookup, in place of its one-character fallbacks.
void PutReserve(ByteArrayStream &stream, std::size_t count)
{
    stream.Reserve(count);
}
void PutUnsafe(ByteArrayStream &stream, char c)
{
    stream.PutUnsafe(c);
}

} // namespace

// Copies each run of characters that need no escaping in one go, instead of one by one.
template <>
inline bool rapidjson::Writer<ByteArrayStream>::ScanWriteUnescapedString(StringStream &is, size_t length)
{
    const char *p = is.src_;
    const char *const end = is.head_ + length;
    const char *const run = p;
    while (p != end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == '"' || c == '\\')
            break;
        ++p;
    }
    os_->Append(run, std::size_t(p - run));
    is.src_ = p;
    return p != end;
}

namespace {

using TextWriter = rapidjson::Writer<ByteArrayStream>;
constexpr qsizetype kBytesPerRecordEstimate = 512;

template <typename Record>
Value entryJson(const Record &record, Json::Allocator &a)
{
    Value entry(rapidjson::kObjectType);
    entry.AddMember(rapidjson::StringRef(Keys::id), Json::string(record.id(), a), a);
    entry.AddMember(rapidjson::StringRef(Keys::payload), record.toPayloadJson(a), a);
    return entry;
}

template <typename Record>
Value entriesJson(const QList<Record> &records, Json::Allocator &a)
{
    Value array(rapidjson::kArrayType);
    array.Reserve(rapidjson::SizeType(records.size()), a);
    for (const Record &record : records)
        array.PushBack(entryJson(record, a), a);
    return array;
}

// Entries [begin, end) as comma-separated JSON text. Each entry is built in a small scratch
// pool that is reused, so no document of the whole workspace is ever held in memory.
template <typename Record>
void writeEntryRange(ByteArrayStream &out, const QList<Record> &records, qsizetype begin, qsizetype end)
{
    char scratchSpace[16 * 1024];
    Json::Allocator scratch(scratchSpace, sizeof scratchSpace);
    TextWriter writer(out);
    for (qsizetype i = begin; i < end; ++i) {
        if (i > begin)
            out.Put(',');
        writer.Reset(out);
        {
            const Value entry = entryJson(records.at(i), scratch);
            entry.Accept(writer);
        }
        scratch.Clear();
    }
}

// Writes the array of entries of records as the value of the key just written. Many records are
// written in parts side by side; their texts join pieces, after the text written before them.
template <typename Record>
void writeEntries(TextWriter &writer, ByteArrayStream &out, QByteArrayList &pieces, const QList<Record> &records)
{
    writer.RawValue("[", 1, rapidjson::kArrayType);  // the writer now counts the array as written
    const int parts = partsFor(records.size());
    if (parts == 1) {
        writeEntryRange(out, records, 0, records.size());
    } else {
        pieces.append(out.take());
        std::vector<QByteArray> texts(parts);
        runInParts(records.size(), parts, [&](int part, qsizetype begin, qsizetype end) {
            ByteArrayStream partOut((end - begin) * kBytesPerRecordEstimate);
            if (part > 0)
                partOut.Put(',');
            writeEntryRange(partOut, records, begin, end);
            texts[part] = partOut.take(0);
        });
        for (QByteArray &text : texts)
            pieces.append(std::move(text));
    }
    out.Put(']');
}

// The record of one entry, or none when the entry is skipped. A non-text id makes the whole
// document unreadable.
template <typename Build>
auto readEntry(const Value &element, const Build &build) -> std::optional<decltype(build(QString(), element))>
{
    if (!element.IsObject())
        return std::nullopt;
    const Value *id = Json::member(element, Keys::id);
    if (!id || id->IsNull())
        return std::nullopt;
    if (!id->IsString())
        throw UnreadableDocument();
    const Value *payload = Json::member(element, Keys::payload);
    if (!payload || !payload->IsObject())
        return std::nullopt;
    QString trimmedId = Json::toQString(*id).trimmed();
    if (trimmedId.isEmpty())
        return std::nullopt;
    return build(trimmedId, *payload);
}

// Entries of one array: each object element with a text "id" that is not blank once trimmed and
// an object "payload" becomes a record, in array order. Any other value gives no records.
template <typename Build>
auto readEntries(const Value &map, const char *key, Build build) -> QList<decltype(build(QString(), map))>
{
    using Record = decltype(build(QString(), map));
    QList<Record> records;
    const Value *array = Json::member(map, key);
    if (!array || !array->IsArray())
        return records;
    const qsizetype count = array->Size();
    const int parts = partsFor(count);
    std::vector<QList<Record>> pieces(parts);
    runInParts(count, parts, [&](int part, qsizetype begin, qsizetype end) {
        QList<Record> &piece = pieces[part];
        piece.reserve(end - begin);
        for (qsizetype i = begin; i < end; ++i) {
            if (auto record = readEntry((*array)[rapidjson::SizeType(i)], build))
                piece.append(std::move(*record));
        }
    });
    if (parts == 1)
        return std::move(pieces.front());
    records.reserve(count);
    for (QList<Record> &piece : pieces)
        records.append(std::move(piece));
    return records;
}

CachedWorkspaceState::Prefs readPrefs(const Value &map)
{
    CachedWorkspaceState::Prefs prefs;
    const Value *object = Json::member(map, Keys::prefs);
    if (!object || !object->IsObject())
        return prefs;
    for (const auto &member : object->GetObject()) {
        if (!member.name.IsString() || !member.value.IsString())
            continue;
        QString key = Json::toQString(member.name);
        QString value = Json::toQString(member.value);
        // A repeated key keeps its first place and its last value, as a map would.
        auto existing = std::find_if(prefs.begin(), prefs.end(), [&key](const auto &p) { return p.first == key; });
        if (existing != prefs.end())
            existing->second = std::move(value);
        else
            prefs.append({std::move(key), std::move(value)});
    }
    return prefs;
}

qint64 readSchemaVersion(const Value &map)
{
    const Value *version = Json::member(map, Keys::schemaVersion);
    if (!version || version->IsNull())
        return CachedWorkspaceState::kSchemaVersion;
    if (!version->IsInt64())
        throw UnreadableDocument();
    return version->GetInt64();
}

std::optional<DateTime> readLastSyncedAt(const Value &map)
{
    const Value *value = Json::member(map, Keys::lastSyncedAt);
    if (!value || !value->IsString() || value->GetStringLength() == 0)
        return std::nullopt;
    return DateText::parseDateTime(QByteArrayView(value->GetString(), qsizetype(value->GetStringLength())));
}

} // namespace

CachedWorkspaceState::CachedWorkspaceState(Fields fields) : _f(std::move(fields)) {}

const rapidjson::Value &CachedWorkspaceState::pendingQueue() const
{
    static const Value emptyObject(rapidjson::kObjectType);
    return _f.pendingQueue ? static_cast<const Value &>(*_f.pendingQueue) : emptyObject;
}

std::optional<QString> CachedWorkspaceState::pref(QStringView key) const
{
    for (const auto &[k, v] : _f.prefs) {
        if (k == key)
            return v;
    }
    return std::nullopt;
}

CachedWorkspaceState::SharedJson
CachedWorkspaceState::shareJson(const std::function<rapidjson::Value(Json::Allocator &)> &build)
{
    auto document = std::make_shared<rapidjson::Document>();
    Value value = build(document->GetAllocator());
    static_cast<Value &>(*document).Swap(value);
    return document;
}

rapidjson::Document CachedWorkspaceState::toJson() const
{
    rapidjson::Document document(rapidjson::kObjectType);
    Json::Allocator &a = document.GetAllocator();
    document.AddMember(rapidjson::StringRef(Keys::schemaVersion), Value(int64_t(_f.schemaVersion)), a);
    document.AddMember(rapidjson::StringRef(Keys::user), _f.user.toJson(a), a);
    document.AddMember(rapidjson::StringRef(Keys::folders), entriesJson(_f.folders, a), a);
    document.AddMember(rapidjson::StringRef(Keys::customLists), entriesJson(_f.customLists, a), a);
    document.AddMember(rapidjson::StringRef(Keys::tasks), entriesJson(_f.tasks, a), a);

    Value prefs(rapidjson::kObjectType);
    for (const auto &[key, value] : _f.prefs)
        prefs.AddMember(Json::string(key, a), Json::string(value, a), a);
    document.AddMember(rapidjson::StringRef(Keys::prefs), prefs, a);

    Value queue;
    queue.CopyFrom(pendingQueue(), a);
    document.AddMember(rapidjson::StringRef(Keys::pendingQueue), queue, a);

    document.AddMember(rapidjson::StringRef(Keys::lastSyncedAt),
                       _f.lastSyncedAt ? Json::string(DateText::formatDateTime(*_f.lastSyncedAt), a)
                                       : Value(rapidjson::kNullType),
                       a);
    return document;
}

QByteArray CachedWorkspaceState::toEncodedJson() const
{
    return toEncodedJsonPieces().join();
}

QByteArrayList CachedWorkspaceState::toEncodedJsonPieces() const
{
    // The same text as Json::toCompactText(toJson()), written piece by piece.
    QByteArrayList pieces;
    ByteArrayStream out;
    TextWriter writer(out);
    char scratchSpace[4096];
    Json::Allocator scratch(scratchSpace, sizeof scratchSpace);

    writer.StartObject();
    writer.Key(Keys::schemaVersion);
    writer.Int64(_f.schemaVersion);
    writer.Key(Keys::user);
    _f.user.toJson(scratch).Accept(writer);
    writer.Key(Keys::folders);
    writeEntries(writer, out, pieces, _f.folders);
    writer.Key(Keys::customLists);
    writeEntries(writer, out, pieces, _f.customLists);
    writer.Key(Keys::tasks);
    writeEntries(writer, out, pieces, _f.tasks);
    writer.Key(Keys::prefs);
    writer.StartObject();
    for (const auto &[key, value] : _f.prefs) {
        const Value keyText = Json::string(key, scratch);
        const Value valueText = Json::string(value, scratch);
        writer.Key(keyText.GetString(), keyText.GetStringLength(), true);
        writer.String(valueText.GetString(), valueText.GetStringLength(), true);
    }
    writer.EndObject();
    writer.Key(Keys::pendingQueue);
    pendingQueue().Accept(writer);
    writer.Key(Keys::lastSyncedAt);
    if (_f.lastSyncedAt) {
        char buffer[DateText::kDateTimeBufferSize];
        const int length = DateText::writeDateTime(*_f.lastSyncedAt, buffer);
        writer.String(buffer, rapidjson::SizeType(length), true);
    } else {
        writer.Null();
    }
    writer.EndObject();
    pieces.append(out.take(0));
    return pieces;
}

std::optional<CachedWorkspaceState> CachedWorkspaceState::fromEncodedJson(QByteArray utf8, const Clock &clock)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    if (std::all_of(utf8.cbegin(), utf8.cend(), isSpace))
        return std::nullopt;
    // Parsed in place (no copies of the texts); a NUL byte would end that parse early.
    if (std::memchr(utf8.constData(), 0, size_t(utf8.size())))
        return std::nullopt;
    if (velkin::jsonNestsDeeperThan(utf8.constData(), size_t(utf8.size())))
        return std::nullopt;
    rapidjson::Document document;
    document.ParseInsitu(utf8.data());
    if (document.HasParseError() || !document.IsObject())
        return std::nullopt;
    return fromJson(document, clock);
}

std::optional<CachedWorkspaceState> CachedWorkspaceState::fromJson(const rapidjson::Value &map, const Clock &clock)
{
    if (!map.IsObject())
        return std::nullopt;
    try {
        const Value *userValue = Json::member(map, Keys::user);
        std::optional<AppUser> user = userValue ? AppUser::fromJson(*userValue) : std::nullopt;
        if (!user)
            return std::nullopt;

        Fields f;
        f.schemaVersion = readSchemaVersion(map);
        f.user = std::move(*user);
        f.folders = readEntries(map, Keys::folders, [](const QString &id, const Value &payload) {
            return TodoFolder::fromPayloadJson(id, payload);
        });
        f.customLists = readEntries(map, Keys::customLists, [](const QString &id, const Value &payload) {
            return TodoList::fromPayloadJson(id, payload);
        });
        f.tasks = readEntries(map, Keys::tasks, [&clock](const QString &id, const Value &payload) {
            return TodoTask::fromPayloadJson(id, payload, std::nullopt, clock);
        });
        f.prefs = readPrefs(map);
        if (const Value *queue = Json::member(map, Keys::pendingQueue); queue && queue->IsObject()) {
            // Through text: CopyFrom would keep pointing at the strings of a document parsed in
            // place, which go away with the file's buffer. The queue is small.
            auto copy = std::make_shared<rapidjson::Document>();
            copy->Parse(Json::toCompactText(*queue).constData());
            // A number RapidJSON read as infinity has no text, which cuts the copy short: the
            // document would lose its queue, so it is refused as a whole.
            if (copy->HasParseError() || !copy->IsObject())
                throw UnreadableDocument();
            f.pendingQueue = std::move(copy);
        }
        f.lastSyncedAt = readLastSyncedAt(map);
        return CachedWorkspaceState(std::move(f));
    } catch (const UnreadableDocument &) {
        return std::nullopt;
    } catch (const PayloadTypeError &) {
        return std::nullopt;
    }
}

#include "services/cached_workspace_state.h"

#include "core/json_nesting.h"
#include "models/date_text.h"
#include "models/payload_codec.h"
#include "services/cache_text_layout.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <rapidjson/writer.h>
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
template<typename Work> void runInParts(qsizetype count, int parts, Work work)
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
    void Flush() { }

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
        _bytes.resize(capacity); // new bytes stay uninitialised: untouched pages cost nothing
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
template<>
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

template<typename Record> Value entryJson(const Record &record, Json::Allocator &a)
{
    Value entry(rapidjson::kObjectType);
    entry.AddMember(rapidjson::StringRef(Keys::id), Json::string(record.id(), a), a);
    entry.AddMember(rapidjson::StringRef(Keys::payload), record.toPayloadJson(a), a);
    return entry;
}

template<typename Record> Value entriesJson(const QList<Record> &records, Json::Allocator &a)
{
    Value array(rapidjson::kArrayType);
    array.Reserve(rapidjson::SizeType(records.size()), a);
    for (const Record &record : records)
        array.PushBack(entryJson(record, a), a);
    return array;
}

// Entries [begin, end) as comma-separated JSON text. Each entry is built in a small scratch
// pool that is reused, so no document of the whole workspace is ever held in memory.
template<typename Record>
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
template<typename Record>
void writeEntries(TextWriter &writer, ByteArrayStream &out, QByteArrayList &pieces,
                  const QList<Record> &records)
{
    writer.RawValue("[", 1, rapidjson::kArrayType); // the writer now counts the array as written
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
template<typename Build>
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
template<typename Build>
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

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The parse tree of one entry: its values and the parse stack live in pools that are reused for
// every entry, so an entry costs no allocation of its own.
using EntryDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, Json::Allocator, Json::Allocator>;

// Hands a parser's events to an entry's document and stops the parse when arrays and objects nest
// deeper than limit (text nested without end must not exhaust the stack).
class DepthLimitedHandler
{
public:
    DepthLimitedHandler(EntryDocument &document, int limit) : _d(document), _limit(limit) { }
    bool Null() { return _d.Null(); }
    bool Bool(bool b) { return _d.Bool(b); }
    bool Int(int i) { return _d.Int(i); }
    bool Uint(unsigned i) { return _d.Uint(i); }
    bool Int64(int64_t i) { return _d.Int64(i); }
    bool Uint64(uint64_t i) { return _d.Uint64(i); }
    bool Double(double d) { return _d.Double(d); }
    bool RawNumber(const char *text, rapidjson::SizeType length, bool copy)
    {
        return _d.RawNumber(text, length, copy);
    }
    bool String(const char *text, rapidjson::SizeType length, bool copy)
    {
        return _d.String(text, length, copy);
    }
    bool Key(const char *text, rapidjson::SizeType length, bool copy) { return _d.Key(text, length, copy); }
    bool StartObject() { return ++_depth <= _limit && _d.StartObject(); }
    bool EndObject(rapidjson::SizeType members)
    {
        --_depth;
        return _d.EndObject(members);
    }
    bool StartArray() { return ++_depth <= _limit && _d.StartArray(); }
    bool EndArray(rapidjson::SizeType elements)
    {
        --_depth;
        return _d.EndArray(elements);
    }

private:
    EntryDocument &_d;
    int _limit;
    int _depth = 0;
};

// What one part of the task array read.
template<typename Record> struct EntriesPart
{
    QList<Record> records;
    std::size_t end = 0; // offset of the ',' or ']' after its last entry
    bool closed = false; // end is the array's ']'
    bool failed = false; // an entry that is no JSON value, or a record that cannot be read
};

// Reads the entries that follow the '[' or ',' at offset start, one at a time, until the comma at
// stop (npos: none) or the array's end. Parts run side by side over the same text, and a part's
// guessed start may turn out to be wrong, so the text itself is never written: a window of it is
// copied into a small buffer that is reused, and parsed there in place (no copy of each string).
// An entry that runs past the window's end is read again from a window that starts at it.
template<typename Build, typename Record>
void readEntriesPart(const char *text, std::size_t length, std::size_t start, std::size_t stop,
                     const Build &build, EntriesPart<Record> &part)
{
    constexpr std::size_t npos = std::size_t(-1);
    // Entries sit two levels deep (the root object, the task array).
    constexpr int kEntryNestingLimit = velkin::kMaxJsonNesting - 2;
    constexpr std::size_t kWindowBytes = 128 * 1024; // well inside a core's own cache
    const bool last = stop == npos;
    // The stretch ends behind the comma at stop, so the part sees that its last entry ends there.
    const std::size_t size = (last ? length : stop + 1) - start;
    const char *const local = text + start;
    char valueSpace[8 * 1024];
    char stackSpace[4 * 1024];
    Json::Allocator values(valueSpace, sizeof valueSpace);
    Json::Allocator stack(stackSpace, sizeof stackSpace);
    QByteArray window;
    std::size_t windowStart = 0; // offsets in the stretch
    std::size_t windowEnd = 0;
    // The window from offset from on, at least bytes long where the stretch is; always followed by
    // a NUL, where a parse in place stops.
    const auto fill = [&](std::size_t from, std::size_t bytes) {
        windowStart = from;
        windowEnd = std::min(size, from + bytes);
        window.resize(qsizetype(windowEnd - windowStart + 1));
        std::memcpy(window.data(), local + windowStart, windowEnd - windowStart);
        window[qsizetype(windowEnd - windowStart)] = '\0';
    };
    const auto skipSpace = [&](std::size_t from) {
        while (from < size && isJsonSpace(local[from]))
            ++from;
        return from;
    };
    // Ran into the end of a stretch that is not the text's: the guessed start was no entry's.
    const auto outOfStretch = [&] {
        part.end = npos;
        part.failed = last;
    };
    std::size_t at = 0;
    if (local[0] == '[') {
        const std::size_t next = skipSpace(1);
        if (next < size && local[next] == ']') {
            part.end = start + next;
            part.closed = true;
            return;
        }
    }
    std::size_t wanted = kWindowBytes;
    for (;;) {
        if (at + 1 < windowStart || at + 1 >= windowEnd)
            fill(at + 1, wanted);
        // The text parsed in place is the window's copy; the entry begins at at + 1.
        rapidjson::InsituStringStream stream(window.data() + (at + 1 - windowStart));
        rapidjson::ParseResult parsed;
        std::size_t after = 0; // where the entry's text ends, in the stretch
        bool cut = false; // the entry may go on past the window
        {
            EntryDocument entry(&values, sizeof stackSpace, &stack);
            auto parse = [&](EntryDocument &document) {
                DepthLimitedHandler handler(document, kEntryNestingLimit);
                rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, Json::Allocator> reader(
                    &stack);
                parsed = reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseStopWhenDoneFlag>(
                    stream, handler);
                return !parsed.IsError();
            };
            entry.Populate(parse);
            if (parsed.IsError()) {
                // Where the window ends inside the entry, the parse stops there or a little before
                // (at an escape it cut short), so any error may be the window's.
                cut = windowEnd < size;
                if (!cut) {
                    if (at + 1 + parsed.Offset() >= size)
                        outOfStretch();
                    else
                        part.failed = true;
                    return;
                }
            } else {
                after = windowStart + std::size_t(stream.src_ - window.data());
                // A value that ends at the window's end (a number) may go on past it.
                cut = after >= windowEnd && windowEnd < size;
            }
            if (!cut) {
                try {
                    if (auto record = readEntry(static_cast<const Value &>(entry), build))
                        part.records.append(std::move(*record));
                } catch (const UnreadableDocument &) {
                    part.failed = true;
                    return;
                } catch (const PayloadTypeError &) {
                    part.failed = true;
                    return;
                }
            }
        }
        values.Clear();
        stack.Clear();
        if (cut) {
            // Again from a window that starts at the entry, twice as long as before if it already did.
            wanted = windowStart == at + 1 ? wanted * 2 : kWindowBytes;
            fill(at + 1, wanted);
            continue;
        }
        wanted = kWindowBytes;
        const std::size_t next = skipSpace(after);
        if (next >= size) {
            outOfStretch();
            return;
        }
        if (local[next] != ',' && local[next] != ']') {
            part.failed = true; // not exactly one value between two commas
            return;
        }
        part.end = start + next;
        if (local[next] == ']') {
            part.closed = true;
            return;
        }
        if (part.end >= stop)
            return; // at the next part's start, or past it
        at = next;
    }
}

// The task entries of the array whose '[' is at offset open, read straight from the text (no tree
// of the whole array is built) with the rules of readEntries; close becomes the offset of the
// array's ']'. Large arrays are read in parts side by side: each part after the first starts at a
// comma that looks like one between two entries ("},{"id":"), and counts only once the part
// before it has ended exactly there; otherwise the whole array is read again in one part.
// Throws UnreadableDocument when an entry is not one JSON value or a record cannot be read.
template<typename Build>
auto readEntriesFromText(const char *text, std::size_t length, std::size_t open, const Build &build,
                         std::size_t &close)
    -> QList<decltype(build(QString(), std::declval<const Value &>()))>
{
    using Record = decltype(build(QString(), std::declval<const Value &>()));
    constexpr std::size_t npos = std::size_t(-1);
    // How entries are written one after another: '}' ',' '{"id":"' id '","payload":'. Steps look
    // alike up to the id.
    const QByteArrayView between("},{\"id\":\"");
    const QByteArrayView payloadKey("\",\"payload\":");
    const QByteArrayView whole(text, qsizetype(length));
    const auto entryCommaAfter = [&](std::size_t from) -> std::size_t {
        for (qsizetype at = qsizetype(from); (at = whole.indexOf(between, at)) >= 0; ++at) {
            const qsizetype idEnd = whole.indexOf('"', at + between.size());
            if (idEnd < 0)
                break;
            if (whole.sliced(idEnd).startsWith(payloadKey))
                return std::size_t(at) + 1;
        }
        return npos;
    };
    std::vector<std::size_t> starts {open};
    const int wanted = partsFor(qsizetype(length - open) / kBytesPerRecordEstimate);
    for (int part = 1; part < wanted; ++part) {
        const std::size_t at = open + (length - open) * std::size_t(part) / std::size_t(wanted);
        const std::size_t comma = entryCommaAfter(std::max(at, starts.back() + 1));
        if (comma == npos)
            break;
        starts.push_back(comma);
    }

    for (;;) {
        const int parts = int(starts.size());
        std::vector<EntriesPart<Record>> results(parts);
        runInParts(parts, parts, [&](int part, qsizetype, qsizetype) {
            const std::size_t stop = part + 1 < parts ? starts[std::size_t(part) + 1] : npos;
            const std::size_t bytes = (stop == npos ? length : stop) - starts[std::size_t(part)];
            results[part].records.reserve(qsizetype(bytes) / kBytesPerRecordEstimate);
            readEntriesPart(text, length, starts[std::size_t(part)], stop, build, results[part]);
        });
        // Each part's start is an entry's only when the part before it ended there.
        bool split = true;
        for (int part = 0; part < parts && split; ++part) {
            const EntriesPart<Record> &result = results[part];
            if (result.failed)
                throw UnreadableDocument();
            if (part + 1 < parts)
                split = !result.closed && result.end == starts[std::size_t(part) + 1];
        }
        if (!split) {
            starts.resize(1);
            continue;
        }
        close = results.back().end;
        if (parts == 1) {
            // Reserved by an estimate: the list is kept as long as the workspace, without slack.
            results.front().records.squeeze();
            return std::move(results.front().records);
        }
        qsizetype count = 0;
        for (const EntriesPart<Record> &result : results)
            count += result.records.size();
        QList<Record> records;
        records.reserve(count);
        for (EntriesPart<Record> &result : results)
            records.append(std::move(result.records));
        return records;
    }
}

// Builds the task of one entry; stored tasks name their list, so there is no fallback list.
struct TaskBuilder
{
    const Clock &clock;
    TodoTask operator()(const QString &id, const Value &payload) const
    {
        return TodoTask::fromPayloadJson(id, payload, std::nullopt, clock);
    }
};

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
        auto existing =
            std::find_if(prefs.begin(), prefs.end(), [&key](const auto &p) { return p.first == key; });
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

CachedWorkspaceState::CachedWorkspaceState(Fields fields) : _f(std::move(fields))
{ }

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
    return decodeText(QByteArrayView(utf8), &utf8, clock);
}

std::optional<CachedWorkspaceState> CachedWorkspaceState::fromEncodedText(QByteArrayView utf8,
                                                                          const Clock &clock)
{
    return decodeText(utf8, nullptr, clock);
}

std::optional<CachedWorkspaceState> CachedWorkspaceState::decodeText(QByteArrayView utf8,
                                                                     QByteArray *writable, const Clock &clock)
{
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    if (std::all_of(utf8.cbegin(), utf8.cend(), isSpace))
        return std::nullopt;
    // Parsed in place (no copies of the texts); a NUL byte would end that parse early.
    if (std::memchr(utf8.data(), 0, size_t(utf8.size())))
        return std::nullopt;
    const char *const text = utf8.data();
    const std::size_t length = std::size_t(utf8.size());
    const CacheTextLayout layout = scanCacheText(text, length);
    if (layout.outcome == CacheTextLayout::Outcome::tooDeep)
        return std::nullopt;
    if (layout.outcome == CacheTextLayout::Outcome::unusual) {
        // Read as one tree, the way every file can be read; parsed in place in a text of its own.
        QByteArray copy;
        if (!writable) {
            copy = utf8.toByteArray();
            writable = &copy;
        }
        char *const own = writable->data();
        if (velkin::jsonNestsDeeperThan(own, length))
            return std::nullopt;
        rapidjson::Document document;
        document.ParseInsitu(own);
        if (document.HasParseError() || !document.IsObject())
            return std::nullopt;
        return fromJson(document, clock);
    }

    // The task entries first, straight from the text (which is only read); then the rest of the
    // document with an empty task array in their place, from a copy of the text around the array.
    QList<TodoTask> tasks;
    std::size_t close = 0;
    try {
        tasks = readEntriesFromText(text, length, layout.tasksOpen, TaskBuilder {clock}, close);
    } catch (const UnreadableDocument &) {
        return std::nullopt;
    }
    const std::size_t tail = close + 1;
    QByteArray rest;
    rest.reserve(qsizetype(layout.tasksOpen + 2 + (length - tail)));
    rest.append(text, qsizetype(layout.tasksOpen + 1));
    rest.append(']');
    rest.append(text + tail, qsizetype(length - tail));
    if (velkin::jsonNestsDeeperThan(rest.constData(), std::size_t(rest.size())))
        return std::nullopt;
    rapidjson::Document document;
    document.ParseInsitu(rest.data());
    if (document.HasParseError() || !document.IsObject())
        return std::nullopt;
    return readDocument(document, clock, &tasks);
}

std::optional<CachedWorkspaceState> CachedWorkspaceState::fromJson(const rapidjson::Value &map,
                                                                   const Clock &clock)
{
    return readDocument(map, clock, nullptr);
}

std::optional<CachedWorkspaceState>
CachedWorkspaceState::readDocument(const rapidjson::Value &map, const Clock &clock, QList<TodoTask> *tasks)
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
        if (tasks)
            f.tasks = std::move(*tasks);
        else
            f.tasks = readEntries(map, Keys::tasks, TaskBuilder {clock});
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

// Realtime socket messages: the client's message parser and the repository's row checks. A
// message becomes an accepted row event, none, or a RowPayloadError; the record of an accepted
// upsert keeps its value through encoding and decoding.
#include "fuzz_support.h"
#include "services/appwrite/realtime_event.h"
#include "services/todo_repository.h"

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

// Takes the bytes through two stages, the socket parser and then the repository's check for one
// fixed user, and returns 0 once a stage yields nothing further to examine. An event that survives
// both is judged by its action first and by its table second. A broken rule aborts inside
// fuzz::check, so later steps can rely on what earlier checks established.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto message = appwrite::RealtimeMessage::parse(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    // Comes before the type filter, so messages that are not events are held to the nesting limit
    // too.
    fuzz::check(!message || !fuzz::nestsTooDeeply(data, size), "text nested too deeply is refused");
    if (!message || message->type != appwrite::RealtimeMessage::Type::Event)
        return 0;
    std::optional<RealtimeRowEvent> event;
    try {
        // Only RowPayloadError counts as a refusal; another exception type would escape and end
        // the run as a crash.
        event = TodoRepository::parseRealtimeMessage(u"user_1"_s, message->event, fuzz::fixedClock());
    } catch (const RowPayloadError &) {
        return 0;
    }
    if (!event)
        return 0;
    fuzz::check(!event->rowId.isEmpty(), "an accepted event names its row");
    // Has to precede the switch, whose record cases dereference a task, list or folder that a
    // removal does not carry.
    if (event->action == RealtimeRowAction::remove) {
        fuzz::check(!event->task && !event->list && !event->folder, "a deletion carries no record");
        return 0;
    }
    switch (event->table) {
    case RealtimeTable::tasks:
        fuzz::check(event->task && event->task->id() == event->rowId, "a task upsert carries its task");
        // Starts from the decoded task's own encoding, not the incoming bytes, so differences in
        // input formatting cannot fail the text comparison.
        fuzz::checkPayloadRoundTrip(
            event->rowId, toPayloadText(*event->task), [](const QString &id, const rapidjson::Value &p) {
                return TodoTask::fromPayloadJson(id, p, std::nullopt, fuzz::fixedClock());
            });
        break;
    case RealtimeTable::lists:
        fuzz::check(event->list && event->list->id() == event->rowId, "a list upsert carries its list");
        fuzz::checkPayloadRoundTrip(
            event->rowId, toPayloadText(*event->list),
            [](const QString &id, const rapidjson::Value &p) { return TodoList::fromPayloadJson(id, p); });
        break;
    case RealtimeTable::folders:
        fuzz::check(event->folder && event->folder->id() == event->rowId,
                    "a folder upsert carries its folder");
        fuzz::checkPayloadRoundTrip(
            event->rowId, toPayloadText(*event->folder),
            [](const QString &id, const rapidjson::Value &p) { return TodoFolder::fromPayloadJson(id, p); });
        break;
    case RealtimeTable::userPrefs:
        // Tests presence alone, as no record is decoded for this table.
        fuzz::check(event->key && event->value, "a preference upsert carries key and value");
        break;
    }
    return 0;
}

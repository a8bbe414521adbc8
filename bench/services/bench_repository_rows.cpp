// Speed of reading a fetched listing: the answer's JSON into rows, and rows into task records
// (owner and trust checks, payload decoding, newest-first sort), for a workspace of 10,000 tasks.
#include "models/payload_codec.h"
#include "services/appwrite/tables_db.h"
#include "services/todo_repository.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Written into every row and also passed to tasksFromRows, so the owner check compares equal ids.
const QString owner = u"6650a1b2c3d4e5f60718"_s;

// A listing answer as the backend sends it, with realistic task payloads.
QByteArray listingBody(int count)
{
    rapidjson::Document document(rapidjson::kObjectType);
    auto &a = document.GetAllocator();
    rapidjson::Value rows(rapidjson::kArrayType);
    const DateTime base = DateTime::fromLocal(2025, 1, 1, 8, 0);
    // Carries its own double quotes, so the permissions below read like
    // read("user:6650a1b2c3d4e5f60718").
    const QString role = u"\"user:"_s + owner + u'"';
    for (int i = 0; i < count; ++i) {
        const QString id = u"t%1"_s.arg(i);
        // Creation times are scattered to give the newest-first sort real work. With count 10000,
        // tasks 0, 1 and 2 fall 0, 7919 and 5838 minutes after the base; 7919 shares no factor
        // with 10000, so no two tasks tie. The product is computed in int before it is widened,
        // which limits i to about 271,000.
        const TodoTask task(TodoTask::Fields {.id = id,
                                              .title = u"Task number %1 with a title"_s.arg(i),
                                              .listId = u"l1"_s,
                                              .createdAt = base.addSecs(qint64((i * 7919) % count) * 60),
                                              .isImportant = i % 3 == 0,
                                              .note = u"A short note"_s,
                                              .steps = {TaskStep {u"s1"_s, u"First step"_s, false}}});
        rapidjson::Value row(rapidjson::kObjectType);
        row.AddMember("$id", Json::string(id, a), a);
        row.AddMember("$tableId", "tasks", a);
        rapidjson::Value permissions(rapidjson::kArrayType);
        for (const char *action : {"read", "update", "delete"})
            permissions.PushBack(Json::string(QString::fromLatin1(action) + u'(' + role + u')', a), a);
        row.AddMember("$permissions", permissions, a);
        row.AddMember("ownerId", Json::string(owner, a), a);
        row.AddMember("listId", "l1", a);
        // The payload is JSON text stored as a string inside the row, so its quotes are escaped
        // again when the listing is written.
        const QByteArray payload = toPayloadText(task);
        // Passing the allocator makes the value copy the bytes. Without it the value would point
        // into a buffer that is gone before the document is serialised.
        row.AddMember("payload",
                      rapidjson::Value(payload.constData(), rapidjson::SizeType(payload.size()), a), a);
        rows.PushBack(row, a);
    }
    document.AddMember("total", count, a);
    // Added after the loop because AddMember moves the array out and leaves rows null.
    document.AddMember("rows", rows, a);
    return Json::toCompactText(document);
}

void parseListing(benchmark::State &state)
{
    const QByteArray body = listingBody(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(appwrite::TablesDB::parseRowList(body));
    // Reports throughput in rows per second next to the time per pass.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The listing is built and parsed once before timing, and every pass converts the same rows, so
// JSON parsing of the outer answer is excluded while payload decoding is included.
void rowsToTasks(benchmark::State &state)
{
    const appwrite::RowList list = appwrite::TablesDB::parseRowList(listingBody(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(TodoRepository::tasksFromRows(list.rows, owner));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(parseListing)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(rowsToTasks)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The offline cache over synthetic workspaces of 1,000, 10,000 and 100,000 tasks: the GUI thread's
// share of a save (taking the document and queueing it), then encode, write (temporary file,
// flush to disk, rename, directory sync), read, parse and building the records one by one, and
// whole saves and loads through the store's worker thread. The files go to a temporary directory
// on the same disk as $TMPDIR.
#include "models/smart_lists.h"
#include "services/local_cache_store_io.h"
#include "support/synthetic_task.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const DateTime kNow = DateTime::fromLocal(2025, 3, 20, 12, 0);

// The controller's side of the workspace: what a save takes its document from.
struct Workspace
{
    AppUser user {u"6612a1b2c3d4e5f60718"_s, u"Ada Lovelace"_s, u"ada@example.com"_s};
    QList<TodoFolder> folders;
    QList<TodoList> lists; // smart lists first, then custom ones
    QList<TodoTask> tasks;
    QStringList dirtyTaskIds;
};

Workspace makeWorkspace(int taskCount)
{
    QRandomGenerator random(42);
    Workspace w;
    w.lists = defaultSmartLists();
    for (int f = 0; f < 10; ++f)
        w.folders.append(TodoFolder(u"fld_%1"_s.arg(f), u"Folder %1"_s.arg(f), f % 2 == 0));
    for (int l = 0; l < 50; ++l) {
        w.lists.append(TodoList({.id = u"list_%1"_s.arg(l),
                                 .title = u"List number %1"_s.arg(l),
                                 .themeId = kAllScenicThemes[l % kAllScenicThemes.size()],
                                 .folderId = l % 3 ? std::optional(u"fld_%1"_s.arg(l % 10)) : std::nullopt}));
    }
    w.tasks.reserve(taskCount);
    for (int i = 0; i < taskCount; ++i) {
        QString id = u"task_%1_%2"_s.arg(i, 0, 36).arg(random.generate(), 0, 36);
        w.tasks.append(
            velkin::bench::syntheticTask(i, random, kNow, std::move(id), u"list_%1"_s.arg(i % 50)));
    }
    for (int i = 0; i < qMin(taskCount, 50); ++i)
        w.dirtyTaskIds.append(w.tasks.at(i * 7 % taskCount).id());
    return w;
}

// What the controller does on the GUI thread for every save: copy the collections (reference
// counts), pick the custom lists, build the prefs and the queue's JSON.
CachedWorkspaceState takeSnapshot(const Workspace &w)
{
    CachedWorkspaceState::Fields f;
    f.user = w.user;
    f.folders = w.folders;
    for (const TodoList &list : w.lists) {
        if (!list.isSmart())
            f.customLists.append(list);
    }
    f.tasks = w.tasks;
    f.prefs = {{u"dark_mode"_s, u"false"_s}, {u"smart_themes"_s, uR"({"smart_my_day":"savanna"})"_s}};
    f.pendingQueue = CachedWorkspaceState::shareJson([&w](Json::Allocator &a) {
        rapidjson::Value queue(rapidjson::kObjectType);
        rapidjson::Value dirty(rapidjson::kArrayType);
        for (const QString &id : w.dirtyTaskIds)
            dirty.PushBack(Json::string(id, a), a);
        queue.AddMember("dirtyTaskIds", dirty, a);
        return queue;
    });
    f.lastSyncedAt = kNow;
    return CachedWorkspaceState(std::move(f));
}

struct Fixture
{
    explicit Fixture(int taskCount)
        : workspace(makeWorkspace(taskCount)), state(takeSnapshot(workspace)), text(state.toEncodedJson()),
          path(dir.filePath(IoLocalCacheStore::kFileName))
    {
        LocalCacheFile::write(path, text);
    }
    QTemporaryDir dir;
    Workspace workspace;
    CachedWorkspaceState state;
    QByteArray text;
    QString path;
};

void setBytes(benchmark::State &state, const Fixture &fixture)
{
    state.counters["bytes"] = double(fixture.text.size());
}

// The GUI thread's whole share of one save: the snapshot and handing it to the writer.
void BM_SaveOnGuiThread(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    IoLocalCacheStore store(fixture.dir.path());
    for (auto _ : state) {
        QCoro::Task<> save = store.save(takeSnapshot(fixture.workspace));
        state.PauseTiming();
        QCoro::waitFor(std::move(save));
        state.ResumeTiming();
    }
    setBytes(state, fixture);
}

void BM_TakeSnapshot(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(takeSnapshot(fixture.workspace));
}

void BM_Encode(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.state.toEncodedJson());
    setBytes(state, fixture);
}

// Temporary file, flush to disk, rename over the old file, directory sync.
void BM_Write(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(LocalCacheFile::write(fixture.path, fixture.text));
    setBytes(state, fixture);
}

void BM_Read(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(LocalCacheFile::read(fixture.path));
    setBytes(state, fixture);
}

// In place, as the store parses: the copy it works on is made outside the timing.
void BM_Parse(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray text(fixture.text.constData(), fixture.text.size());
        state.ResumeTiming();
        rapidjson::Document document;
        document.ParseInsitu(text.data());
        benchmark::DoNotOptimize(document.IsObject());
        state.PauseTiming();
        document = rapidjson::Document();
        state.ResumeTiming();
    }
    setBytes(state, fixture);
}

void BM_BuildRecords(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    const Json::ParseResult parsed = Json::parse(fixture.text);
    for (auto _ : state) {
        std::optional<CachedWorkspaceState> read = CachedWorkspaceState::fromJson(parsed.document);
        benchmark::DoNotOptimize(read);
        state.PauseTiming();
        read.reset(); // freeing the workspace is no part of loading it
        state.ResumeTiming();
    }
    setBytes(state, fixture);
}

// Parse and build: the text to records.
void BM_Decode(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray text(fixture.text.constData(), fixture.text.size());
        state.ResumeTiming();
        std::optional<CachedWorkspaceState> read = CachedWorkspaceState::fromEncodedJson(std::move(text));
        benchmark::DoNotOptimize(read);
        state.PauseTiming();
        read.reset();
        state.ResumeTiming();
    }
    setBytes(state, fixture);
}

// Encode, write, flush, rename on the worker thread, completion back on this one.
void BM_WholeSave(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    IoLocalCacheStore store(fixture.dir.path());
    for (auto _ : state)
        QCoro::waitFor(store.save(takeSnapshot(fixture.workspace)));
    setBytes(state, fixture);
}

// Read, parse and build the records on the worker thread, the document back on this one.
void BM_WholeLoad(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    IoLocalCacheStore store(fixture.dir.path());
    for (auto _ : state) {
        std::optional<CachedWorkspaceState> loaded = QCoro::waitFor(store.load());
        if (!loaded || loaded->tasks().size() != state.range(0))
            state.SkipWithError("the cache did not load");
        benchmark::DoNotOptimize(loaded);
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
    setBytes(state, fixture);
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

// Only the GUI thread's part is timed, so the iteration count is fixed instead of grown until the
// timed part adds up (every iteration also waits for a whole write).
BENCHMARK(BM_SaveOnGuiThread)->Arg(1000)->Iterations(400)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveOnGuiThread)->Arg(10000)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveOnGuiThread)->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TakeSnapshot)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode)->Apply(sizes);
BENCHMARK(BM_Write)->Apply(sizes);
BENCHMARK(BM_Read)->Apply(sizes);
BENCHMARK(BM_Parse)->Apply(sizes);
BENCHMARK(BM_BuildRecords)->Apply(sizes);
BENCHMARK(BM_Decode)->Apply(sizes);
BENCHMARK(BM_WholeSave)->Apply(sizes);
BENCHMARK(BM_WholeLoad)->Apply(sizes);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the event loop that delivers the store's completions
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

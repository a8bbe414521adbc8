// Loading the offline cache at start: the whole load() of the file store (read, parse, records
// built, the document handed back to this thread) over synthetic workspaces of 10,000 and 100,000
// tasks, and the memory the loaded document holds per task.
//
// Cold: a store that has not loaded before, as at start-up. Warm: the same store loading again.
// The file is in the page cache in both (dropping it needs root); run with --benchmark_repetitions
// for medians. Counters: file_bytes (the file's size), held_bytes_per_task (heap in use while the
// document is kept, read buffer and parse tree already freed; glibc only), file_bytes_per_task.
#include "models/smart_lists.h"
#include "services/local_cache_store_io.h"
#include "support/synthetic_task.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

#if defined(__GLIBC__)
// The C library's own entry points, under the names glibc exports them by (reserved names, which
// are the point here).
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *pointer);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace {
std::atomic<long long> &heapCounter()
{
    static constinit std::atomic<long long> bytes {0};
    return bytes;
}
// Counting is on only while the held bytes are measured: one counter shared by every thread would
// otherwise slow the timed loads (each malloc and free of the decoding threads on one cache line).
std::atomic<bool> &heapCounting()
{
    static constinit std::atomic<bool> on {false};
    return on;
}
bool counting()
{
    return heapCounting().load(std::memory_order_relaxed);
}
// A chunk's usable size plus its size field: what it takes from the heap.
long long chunkBytes(void *pointer)
{
    return pointer ? (long long)(malloc_usable_size(pointer) + sizeof(size_t)) : 0;
}
void *counted(void *pointer)
{
    if (counting())
        heapCounter().fetch_add(chunkBytes(pointer), std::memory_order_relaxed);
    return pointer;
}
void uncount(void *pointer)
{
    if (counting())
        heapCounter().fetch_sub(chunkBytes(pointer), std::memory_order_relaxed);
}
} // namespace

extern "C" {
void *malloc(size_t size)
{
    return counted(__libc_malloc(size));
}
void *calloc(size_t count, size_t size)
{
    return counted(__libc_calloc(count, size));
}
void *realloc(void *pointer, size_t size)
{
    uncount(pointer);
    return counted(__libc_realloc(pointer, size));
}
void *memalign(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}
void *aligned_alloc(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}
int posix_memalign(void **out, size_t alignment, size_t size)
{
    void *pointer = counted(__libc_memalign(alignment, size));
    if (!pointer)
        return ENOMEM;
    *out = pointer;
    return 0;
}
void free(void *pointer)
{
    uncount(pointer);
    __libc_free(pointer);
}
}
#endif

namespace {

const DateTime kNow = DateTime::fromLocal(2025, 3, 20, 12, 0);

// The file a signed-in user with taskCount tasks in 50 lists and 10 folders has on disk.
QByteArray cacheFileText(int taskCount)
{
    QRandomGenerator random(42);
    CachedWorkspaceState::Fields f;
    f.user = AppUser(u"6612a1b2c3d4e5f60718"_s, u"Ada Lovelace"_s, u"ada@example.com"_s);
    for (int i = 0; i < 10; ++i)
        f.folders.append(TodoFolder(u"fld_%1"_s.arg(i), u"Folder %1"_s.arg(i), i % 2 == 0));
    for (int l = 0; l < 50; ++l) {
        f.customLists.append(
            TodoList({.id = u"list_%1"_s.arg(l),
                      .title = u"List number %1"_s.arg(l),
                      .themeId = kAllScenicThemes[l % kAllScenicThemes.size()],
                      .folderId = l % 3 ? std::optional(u"fld_%1"_s.arg(l % 10)) : std::nullopt}));
    }
    f.tasks.reserve(taskCount);
    for (int i = 0; i < taskCount; ++i) {
        QString id = u"task_%1_%2"_s.arg(i, 0, 36).arg(random.generate(), 0, 36);
        f.tasks.append(
            velkin::bench::syntheticTask(i, random, kNow, std::move(id), u"list_%1"_s.arg(i % 50)));
    }
    f.prefs = {{u"dark_mode"_s, u"false"_s}, {u"smart_themes"_s, uR"({"smart_my_day":"savanna"})"_s}};
    f.pendingQueue = CachedWorkspaceState::shareJson([](Json::Allocator &a) {
        rapidjson::Value queue(rapidjson::kObjectType);
        queue.AddMember("dirtyTaskIds", rapidjson::Value(rapidjson::kArrayType), a);
        return queue;
    });
    f.lastSyncedAt = kNow;
    return CachedWorkspaceState(std::move(f)).toEncodedJson();
}

struct CacheDirectory
{
    explicit CacheDirectory(int taskCount) : bytes(cacheFileText(taskCount))
    {
        LocalCacheFile::write(dir.filePath(IoLocalCacheStore::kFileName), bytes);
    }
    QTemporaryDir dir;
    QByteArray bytes;
};

void setHeapCounting(bool on)
{
#if defined(__GLIBC__)
    heapCounting().store(on, std::memory_order_seq_cst);
#else
    Q_UNUSED(on);
#endif
}

// Heap bytes taken since counting was switched on, counted by chunk size over every malloc and free
// of the process (all threads, Qt's allocations included). mallinfo2() cannot be used: chunks freed on this
// thread after they were allocated on the store's worker stay counted as in use there. -1 where this is not
// glibc.
double heapInUse()
{
#if defined(__GLIBC__)
    return double(heapCounter().load(std::memory_order_relaxed));
#else
    return -1;
#endif
}

// The store's completion reaches this thread through a watcher that is deleted later, holding a
// copy of the result until then; in the app the event loop deletes it on its next pass. Freeing
// that copy is no part of the next load.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::optional<CachedWorkspaceState> loadOnce(benchmark::State &state, LocalCacheStore &store)
{
    std::optional<CachedWorkspaceState> loaded = QCoro::waitFor(store.load());
    if (!loaded || loaded->tasks().size() != state.range(0))
        state.SkipWithError("the cache did not load");
    return loaded;
}

void setCounters(benchmark::State &state, const CacheDirectory &cache)
{
    const double tasks = double(state.range(0));
    state.counters["file_bytes"] = double(cache.bytes.size());
    state.counters["file_bytes_per_task"] = double(cache.bytes.size()) / tasks;
    // Measured outside the timed loop on this thread: one more decoding, kept while the heap is
    // read (the copy of the text it parses is made and freed in between).
    setHeapCounting(true);
    const double before = heapInUse();
    std::optional<CachedWorkspaceState> held =
        CachedWorkspaceState::fromEncodedJson(QByteArray(cache.bytes.constData(), cache.bytes.size()));
    const double after = heapInUse();
    setHeapCounting(false);
    if (before >= 0 && held)
        state.counters["held_bytes_per_task"] = (after - before) / tasks;
}

void BM_CacheLoadCold(benchmark::State &state)
{
    const CacheDirectory cache(int(state.range(0)));
    for (auto _ : state) {
        auto store = std::make_unique<IoLocalCacheStore>(cache.dir.path());
        std::optional<CachedWorkspaceState> loaded = loadOnce(state, *store);
        benchmark::DoNotOptimize(loaded);
        state.PauseTiming();
        loaded.reset(); // freeing the workspace is no part of loading it
        store.reset();
        settle();
        state.ResumeTiming();
    }
    setCounters(state, cache);
}

void BM_CacheLoadWarm(benchmark::State &state)
{
    const CacheDirectory cache(int(state.range(0)));
    IoLocalCacheStore store(cache.dir.path());
    loadOnce(state, store);
    settle();
    for (auto _ : state) {
        std::optional<CachedWorkspaceState> loaded = loadOnce(state, store);
        benchmark::DoNotOptimize(loaded);
        state.PauseTiming();
        loaded.reset();
        settle();
        state.ResumeTiming();
    }
    setCounters(state, cache);
}

// Text to records without the store: the parse and the record build, on this thread and the
// helpers the decoder starts.
void BM_CacheDecode(benchmark::State &state)
{
    const CacheDirectory cache(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray text(cache.bytes.constData(), cache.bytes.size());
        state.ResumeTiming();
        std::optional<CachedWorkspaceState> read = CachedWorkspaceState::fromEncodedJson(std::move(text));
        benchmark::DoNotOptimize(read);
        state.PauseTiming();
        read.reset();
        state.ResumeTiming();
    }
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
}

} // namespace

BENCHMARK(BM_CacheLoadCold)->Apply(sizes);
BENCHMARK(BM_CacheLoadWarm)->Apply(sizes);
BENCHMARK(BM_CacheDecode)->Apply(sizes);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the event loop that delivers the store's completions
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

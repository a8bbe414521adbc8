// Encoding and decoding task payloads, searching and filtering a large workspace.
#include "models/payload_codec.h"
#include "models/text_matcher.h"
#include "support/synthetic_task.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// One fixed instant both generates the tasks and drives the My Day filters, so their results don't
// shift with the day of the run.
const DateTime kNow = DateTime::fromLocal(2025, 3, 20, 12, 0);

QList<TodoTask> makeTasks(int count)
{
    // The constant seed restarts the same random sequence on every call, so benchmarks given the
    // same count work on the same input.
    QRandomGenerator random(42);
    QList<TodoTask> tasks;
    tasks.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Ids carry the index in base 36, so index 35 gives t_z_abcde and 36 gives t_10_abcde.
        // Lists repeat every 25 tasks, so task 27 lands in l_2.
        tasks.append(velkin::bench::syntheticTask(i, random, kNow, u"t_%1_abcde"_s.arg(i, 0, 36),
                                                  u"l_%1"_s.arg(i % 25)));
    }
    return tasks;
}

// The cache document's shape: an array of {"id", "payload"} entries.
QByteArray encodeAll(const QList<TodoTask> &tasks)
{
    rapidjson::Document doc(rapidjson::kArrayType);
    // Everything put into the document must come from its own allocator, because adding a value
    // moves it in rather than copying it.
    auto &a = doc.GetAllocator();
    doc.Reserve(rapidjson::SizeType(tasks.size()), a);
    for (const TodoTask &task : tasks) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("id", Json::string(task.id(), a), a);
        entry.AddMember("payload", task.toPayloadJson(a), a);
        // PushBack takes over the entry's content and leaves it null, so each pass builds a new
        // one.
        doc.PushBack(entry, a);
    }
    return Json::toCompactText(doc);
}

void BM_EncodeTasksToDocumentText(benchmark::State &state)
{
    const QList<TodoTask> tasks = makeTasks(int(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray text = encodeAll(tasks);
        bytes = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_EncodeTasksToDocumentText)->Arg(10000)->Unit(benchmark::kMillisecond);

// Each task gets a text of its own, with no surrounding document or id entry. The temporary text
// is also freed inside the timed loop.
void BM_EncodeTaskPayloadTexts(benchmark::State &state)
{
    const QList<TodoTask> tasks = makeTasks(int(state.range(0)));
    for (auto _ : state) {
        for (const TodoTask &task : tasks)
            benchmark::DoNotOptimize(toPayloadText(task).constData());
    }
}
BENCHMARK(BM_EncodeTaskPayloadTexts)->Arg(10000)->Unit(benchmark::kMillisecond);

// The text is encoded once up front. Each pass then pays for the parse, the record build and the
// release of both.
void BM_ParseAndDecodeTasks(benchmark::State &state)
{
    const QByteArray text = encodeAll(makeTasks(int(state.range(0))));
    for (auto _ : state) {
        const Json::ParseResult parsed = Json::parse(text);
        QList<TodoTask> tasks;
        tasks.reserve(parsed.document.Size());
        for (const auto &entry : parsed.document.GetArray())
            tasks.append(TodoTask::fromPayloadJson(Json::toQString(entry["id"]), entry["payload"]));
        benchmark::DoNotOptimize(tasks.data());
    }
}
BENCHMARK(BM_ParseAndDecodeTasks)->Arg(10000)->Unit(benchmark::kMillisecond);

// Runs the same record build as BM_ParseAndDecodeTasks but parses only once, before timing, so the
// gap between the two is roughly the cost of parsing.
void BM_DecodeParsedTasks(benchmark::State &state)
{
    const QByteArray text = encodeAll(makeTasks(int(state.range(0))));
    const Json::ParseResult parsed = Json::parse(text);
    for (auto _ : state) {
        QList<TodoTask> tasks;
        tasks.reserve(parsed.document.Size());
        for (const auto &entry : parsed.document.GetArray())
            tasks.append(TodoTask::fromPayloadJson(Json::toQString(entry["id"]), entry["payload"]));
        benchmark::DoNotOptimize(tasks.data());
    }
}
BENCHMARK(BM_DecodeParsedTasks)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SearchLowerCasedText(benchmark::State &state)
{
    const QList<TodoTask> tasks = makeTasks(int(state.range(0)));
    // The search is case-sensitive over lower-cased text, so the query has to be lowered too.
    const QString query = u"NUMBER 99"_s.toLower();
    for (auto _ : state) {
        int hits = 0;
        for (const TodoTask &task : tasks) {
            // The note is searched only when the title misses, and a task matching in both counts
            // once.
            if (task.titleLower().contains(query) || task.noteLower().contains(query))
                ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_SearchLowerCasedText)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Reads just the first character of each text, a floor for the search timings: the cost of
// reaching the strings without scanning them. Notes may be empty and are checked first; at(0) on
// the title relies on it being non-empty.
void BM_TouchLowerCasedText(benchmark::State &state)
{
    const QList<TodoTask> tasks = makeTasks(int(state.range(0)));
    for (auto _ : state) {
        qsizetype sum = 0;
        for (const TodoTask &task : tasks)
            sum += task.titleLower().at(0).unicode()
                + (task.noteLower().isEmpty() ? 0 : task.noteLower().at(0).unicode());
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TouchLowerCasedText)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SearchWithMatcher(benchmark::State &state)
{
    const QList<TodoTask> tasks = makeTasks(int(state.range(0)));
    for (auto _ : state) {
        // Built inside the loop, so each pass includes the matcher's setup once, spread over all
        // tasks.
        const TextMatcher matcher(u"NUMBER 99"_s.toLower());
        int hits = 0;
        for (const TodoTask &task : tasks) {
            if (matcher.matches(task.titleLower(), task.titleSignature())
                || matcher.matches(task.noteLower(), task.noteSignature()))
                ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_SearchWithMatcher)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_MyDayFilter(benchmark::State &state)
{
    const QList<TodoTask> tasks = makeTasks(int(state.range(0)));
    for (auto _ : state) {
        int inMyDay = 0;
        for (const TodoTask &task : tasks)
            inMyDay += task.isEffectiveInMyDay(kNow) ? 1 : 0;
        benchmark::DoNotOptimize(inMyDay);
    }
}
BENCHMARK(BM_MyDayFilter)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Counts as BM_MyDayFilter does, but derives the day once per pass and hands it to every task
// instead of passing the instant each time.
void BM_MyDayFilterWithLocalDay(benchmark::State &state)
{
    const QList<TodoTask> tasks = makeTasks(int(state.range(0)));
    for (auto _ : state) {
        const LocalDay today = LocalDay::containing(kNow);
        int inMyDay = 0;
        for (const TodoTask &task : tasks)
            inMyDay += task.isEffectiveInMyDay(today) ? 1 : 0;
        benchmark::DoNotOptimize(inMyDay);
    }
}
BENCHMARK(BM_MyDayFilterWithLocalDay)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CopyAndReplaceOneTask(benchmark::State &state)
{
    const QList<TodoTask> tasks = makeTasks(int(state.range(0)));
    for (auto _ : state) {
        // Only shares the list's storage; the copy comes with the first non-const access below.
        QList<TodoTask> next = tasks;
        // The right side is evaluated first, reading the middle task (index 50000 of 100000) from
        // shared storage. The non-const index then detaches the list and copies every element,
        // which dominates the cost. The source list stays unchanged, so each pass detaches again.
        // The list must not be empty.
        next[next.size() / 2] = next.at(next.size() / 2).copyWith({.isCompleted = true});
        benchmark::DoNotOptimize(next.data());
    }
}
BENCHMARK(BM_CopyAndReplaceOneTask)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

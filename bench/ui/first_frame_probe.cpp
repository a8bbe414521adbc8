#include "first_frame_probe.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickWindow>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <time.h>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velkin::bench {
namespace {

qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Idle: no input, the start-up work done; long enough for the session check to fail over to offline.
constexpr auto kIdleWait = 3s;
// A case that never shows its screen fails instead of hanging the script.
constexpr auto kGiveUp = 30s;

qint64 startNs()
{
    static const qint64 start = qgetenv("VELKIN_BENCH_T0_NS").toLongLong();
    return start;
}

double msSinceStart(qint64 ns)
{
    return ns && startNs() ? double(ns - startNs()) / 1e6 : -1.0;
}

std::vector<std::pair<QString, std::function<QString()>>> &extraFields()
{
    static std::vector<std::pair<QString, std::function<QString()>>> fields;
    return fields;
}

struct FrameState
{
    std::atomic<qint64> firstFrameNs {0};
    std::atomic<qint64> targetFrameNs {0};
    std::atomic<bool> syncedShows {false};
    std::atomic<int> frames {0};
    int framesAtIdleStart = 0;
};

} // namespace

void addReportField(QString name, std::function<QString()> value)
{
    extraFields().emplace_back(std::move(name), std::move(value));
}

void markNow(const QString &name)
{
    for (const auto &field : extraFields()) {
        if (field.first == name + u"_ms"_s)
            return;
    }
    const QString value = QString::number(msSinceStart(monotonicNs()), 'f', 1);
    addReportField(name + u"_ms"_s, [value] { return value; });
}

long residentKb()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLong();
    }
    return -1;
}

void watchFirstFrames(QQuickWindow *window, QString label, std::function<bool()> shows)
{
    // Shared by the handlers below; freed with the last of them (the window's connections).
    const auto state = std::make_shared<FrameState>();
    if (startNs() == 0)
        std::fprintf(stderr, "first_frame_probe: VELKIN_BENCH_T0_NS not set; start through ui_launch\n");

    auto report = [state, label](bool ok) {
        QString extra;
        for (const auto &[name, value] : extraFields())
            extra += u' ' + name + u'=' + value();
#if defined(__GLIBC__)
        // The heap at idle: bytes handed out, and bytes free but still held by the allocator.
        const struct mallinfo2 heap = mallinfo2();
        extra += u" heap_used_kb="_s + QString::number(heap.uordblks / 1024) + u" heap_free_kb="_s
            + QString::number(heap.fordblks / 1024) + u" heap_mmap_kb="_s
            + QString::number(heap.hblkhd / 1024);
#endif
        // Frames in the second half of the idle wait: none unless something keeps animating.
        std::printf(
            "ui_startup case=%s ok=%d first_frame_ms=%.1f target_frame_ms=%.1f frames=%d idle_frames=%d "
            "rss_idle_kb=%ld%s\n",
            qPrintable(label), ok ? 1 : 0, msSinceStart(state->firstFrameNs),
            msSinceStart(state->targetFrameNs), state->frames.load(),
            state->frames.load() - state->framesAtIdleStart, residentKb(), qPrintable(extra));
        std::fflush(stdout);
        // For a heap profiler: what is still allocated then is what the idle app holds.
        if (qEnvironmentVariableIsSet("VELKIN_BENCH_EXIT_AT_REPORT"))
            std::_Exit(0);
        QCoreApplication::exit(ok ? 0 : 1);
    };

    // Runs on the render thread while the GUI thread waits: reading the scene is safe here.
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window, [state, shows] { state->syncedShows = shows(); },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [state, window, report] {
            const qint64 now = monotonicNs();
            ++state->frames;
            qint64 none = 0;
            state->firstFrameNs.compare_exchange_strong(none, now);
            if (state->syncedShows && state->targetFrameNs == 0) {
                state->targetFrameNs = now;
                QMetaObject::invokeMethod(
                    window,
                    [state, report] {
                        QTimer::singleShot(kIdleWait / 2,
                                           [state] { state->framesAtIdleStart = state->frames; });
                        QTimer::singleShot(kIdleWait, [report] { report(true); });
                    },
                    Qt::QueuedConnection);
            }
        },
        Qt::DirectConnection);
    QTimer::singleShot(kGiveUp, window, [state, report] {
        if (state->targetFrameNs == 0)
            report(false);
    });
}

} // namespace velkin::bench

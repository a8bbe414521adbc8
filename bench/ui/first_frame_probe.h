// Watches a window's frames for the start-up benchmarks: the time from process start (given by
// ui_launch in VELKIN_BENCH_T0_NS) to the first frame and to the first frame that shows the
// expected screen, then the resident memory after the process has been idle for a while. Prints
// one line of key=value pairs and quits the application.
#pragma once

#include <QString>

#include <functional>

class QQuickWindow;

namespace velkin::bench {

// shows is read while the GUI thread is blocked for a frame's synchronisation; it tells whether
// that frame shows the expected screen. label names the case in the printed line.
void watchFirstFrames(QQuickWindow *window, QString label, std::function<bool()> shows);

// Adds "name=value" to the printed line, value taken when the line is printed (GUI thread).
void addReportField(QString name, std::function<QString()> value);

// Records the time since process start under name (the first call per name counts); printed as
// name_ms. GUI thread only.
void markNow(const QString &name);

// VmRSS of this process in kB from /proc/self/status; -1 when unreadable.
long residentKb();

} // namespace velkin::bench

// What the tests that start the app as a process of its own share: a private home with the app's
// data folder and the offline cache of the last run in it, the environment pointing the app there
// (offscreen, no desktop settings of the machine), and the lines the app prints.
#pragma once

#include "services/local_cache_store_io.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace velkin::test {

// Generous: only a broken app waits this long.
inline constexpr int kAppSafetyTimeoutMs = 60000;

// The next line on the app's standard output that starts with prefix; empty when the app ended
// or fell silent first.
inline QByteArray waitForLine(QProcess &app, const QByteArray &prefix)
{
    for (;;) {
        while (app.canReadLine()) {
            const QByteArray line = app.readLine().trimmed();
            if (line.startsWith(prefix))
                return line;
        }
        if (!app.waitForReadyRead(kAppSafetyTimeoutMs))
            return {};
    }
}

// The folder under root where the app keeps its offline cache.
inline QString appCacheDir(const QTemporaryDir &root)
{
    return root.filePath(QStringLiteral("data/Velkin"));
}

// Makes root the app's home and writes the cache file there; false when a step failed.
inline bool writeAppCache(const QTemporaryDir &root, const QByteArray &document)
{
    if (!root.isValid() || !QDir().mkpath(appCacheDir(root))
        || !QDir().mkpath(root.filePath(QStringLiteral("home"))))
        return false;
    QFile file(QDir(appCacheDir(root)).filePath(IoLocalCacheStore::kFileName));
    return file.open(QIODevice::WriteOnly) && file.write(document) == document.size();
}

// The system's environment with home, data, configuration and cache folders under root, offscreen.
inline QProcessEnvironment appEnvironment(const QTemporaryDir &root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
    return env;
}

} // namespace velkin::test

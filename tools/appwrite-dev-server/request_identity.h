// Who a request comes from: the session carried by cookie, X-Appwrite-Session or X-Fallback-Cookies
// (first usable one wins, as on the real server), and whether its Origin is a registered platform.
#pragma once

#include "backend_store.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace velkin::devserver {

using HeaderLookup = std::function<QByteArray(const QByteArray &lowerCaseName)>;

// The live session the headers carry for the project, or nullptr (none, unknown or expired: a guest).
const Session *sessionFromHeaders(const BackendStore &store, const QString &projectId,
                                  const HeaderLookup &header);

// Origin/Referer check: empty, localhost, the loopback address, or the project's callback schemes pass.
bool isRegisteredOrigin(const QString &origin, const QString &projectId);

QString sessionCookieName(const QString &projectId);

} // namespace velkin::devserver

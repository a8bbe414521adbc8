// Logging category of the backend client's traffic. Lines name method, path and status only:
// never session values, cookies, OAuth secrets or request bodies.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(velkinHttp)

/*
 * Defines the logging category; debug messages stay off unless logging rules enable them.
 */
#include "services/appwrite/http_logging.h"

Q_LOGGING_CATEGORY(velkinHttp, "velkin.http", QtInfoMsg)

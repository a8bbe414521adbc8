/*
 * Writes startDetached's caught failures to the velkin.async log category as warnings.
 */
#include "core/async.h"

Q_LOGGING_CATEGORY(velkinAsync, "velkin.async")

namespace velkin::detail {
void logDetachedFailure(const char *what)
{
    qCWarning(velkinAsync) << "background task failed:" << what;
}
} // namespace velkin::detail

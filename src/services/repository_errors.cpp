/*
 * Builds the what() texts of both errors as UTF-8.
 */
#include "services/repository_errors.h"

using namespace Qt::StringLiterals;

RepositoryArgumentError::RepositoryArgumentError(const QString &message)
    : std::invalid_argument(message.toStdString())
{ }

// The base class is initialised before the members, so the message is formatted before the ids are
// moved.
RowPayloadError::RowPayloadError(QString tableId, QString rowId, const QString &reason)
    : std::runtime_error(
        u"Unreadable payload of row %1 in table %2: %3"_s.arg(rowId, tableId, reason).toStdString()),
      _tableId(std::move(tableId)), _rowId(std::move(rowId))
{ }

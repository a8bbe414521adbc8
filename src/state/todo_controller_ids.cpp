// Identifiers for records created on this device.
#include "state/todo_controller.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

// prefix "_" base-36 microseconds since the epoch "_" five random base-36 characters. The time
// part keeps ids roughly ordered; the random part, from a cryptographically secure source, keeps
// two devices (or two ids in one microsecond) apart.
QString TodoController::_generateId(const QString &prefix) const
{
    static constexpr char16_t kAlphabet[] = u"0123456789abcdefghijklmnopqrstuvwxyz";
    QString random(5, Qt::Uninitialized);
    for (QChar &c : random)
        c = QChar(kAlphabet[_idRandom->bounded(36)]);
    return prefix + u'_' + QString::number(_now().microsSinceEpoch(), 36) + u'_' + random;
}

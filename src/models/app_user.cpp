/*
 * Derives the name and initials shown for an account; the initials are cut from displayName, so an
 * account without a name gets them from its e-mail address.
 */
#include "models/app_user.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString AppUser::displayName() const
{
    const QString trimmed = _name.trimmed();
    return trimmed.isEmpty() ? _email : trimmed;
}

QString AppUser::initials() const
{
    static const QRegularExpression separators(u"[\\s@._-]+"_s);
    const QStringList pieces = displayName().split(separators, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return u"U"_s;
    // A single piece gives its first two characters: "anna" becomes "AN".
    if (pieces.size() == 1)
        return pieces.first().left(2).toUpper();
    return (pieces.at(0).left(1) + pieces.at(1).left(1)).toUpper();
}

/*
 * Builds role and permission texts by plain joining. A Role function gives the text that goes
 * between the quotes, and the Permission functions pass it with their action word to one helper.
 * The parts go in as given, without checks or escaping.
 */
#include "services/appwrite/permission.h"

using namespace Qt::StringLiterals;

namespace appwrite {

QString Role::any()
{
    return u"any"_s;
}
QString Role::guests()
{
    return u"guests"_s;
}
QString Role::users()
{
    return u"users"_s;
}
QString Role::user(const QString &userId, const QString &status)
{
    // user("42", "verified") gives user:42/verified; without a status the slash is left out too.
    return status.isEmpty() ? u"user:"_s + userId : u"user:"_s + userId + u'/' + status;
}
QString Role::verifiedUser(const QString &userId)
{
    return user(userId, u"verified"_s);
}
QString Role::team(const QString &teamId)
{
    return u"team:"_s + teamId;
}

namespace {
QString permission(QStringView action, const QString &role)
{
    return action.toString() + u"(\""_s + role + u"\")"_s;
}
} // namespace

QString Permission::read(const QString &role)
{
    return permission(u"read", role);
}
QString Permission::update(const QString &role)
{
    return permission(u"update", role);
}
QString Permission::remove(const QString &role)
{
    return permission(u"delete", role);
}
QString Permission::write(const QString &role)
{
    return permission(u"write", role);
}

} // namespace appwrite

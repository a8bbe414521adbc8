/*
 * Decides access by comparing two sets of strings: the roles a caller holds and the roles a
 * permission list names. rolesOf() builds the first from a user, and permits() or readRoles() get
 * the second by running each entry through parsePermission(). Role names are compared as whole
 * strings, so both sides must spell them identically. Entries that do not parse grant nothing.
 */
#include "permissions.h"

#include "backend_store.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace velkin::devserver {

std::optional<Permission> parsePermission(const QString &text)
{
    // Only the outer form is checked: read("user:abc") gives {read, user:abc}, but
    // read("nonsense") parses as well. Whether the role itself is well formed is for isValidRole()
    // to say.
    static const QRegularExpression form(u"^(read|create|update|delete|write)\\(\"([^\"]+)\"\\)$"_s);
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return Permission {match.captured(1), match.captured(2)};
}

bool isValidRole(const QString &role)
{
    // Ids have 1 to 36 characters and must start with a letter or digit. "users/verified" and
    // "team:t1/owner" pass, while "user:" and "member:m1/owner" do not.
    static const QRegularExpression form(
        u"^(any|guests|users(/(verified|unverified))?|user:[A-Za-z0-9][A-Za-z0-9._-]{0,35}(/"
        u"(verified|unverified))?"
        "|team:[A-Za-z0-9][A-Za-z0-9._-]{0,35}(/[A-Za-z0-9._-]+)?|member:[A-Za-z0-9][A-Za-z0-9._-]{0,35}|label:[A-Za-z0-9]+)$"_s);
    return form.match(role).hasMatch();
}

QStringList rolesOf(const User *user, bool withAny)
{
    QStringList roles;
    if (withAny)
        roles.append(u"any"_s);
    // A guest holds "guests" and, if asked for, "any"; a signed-in user never holds "guests".
    if (!user) {
        roles.append(u"guests"_s);
        return roles;
    }
    // A verified user u1 with the label vip gets user:u1, users, user:u1/verified, users/verified
    // and label:vip.
    const QString state = user->verified ? u"verified"_s : u"unverified"_s;
    roles << u"user:"_s + user->id << u"users"_s << u"user:"_s + user->id + u'/' + state
          << u"users/"_s + state;
    for (const QString &label : user->labels)
        roles.append(u"label:"_s + label);
    return roles;
}

bool permits(const QStringList &permissions, const QString &action, const QStringList &roles)
{
    for (const QString &text : permissions) {
        const auto permission = parsePermission(text);
        if (!permission)
            continue;
        // A write entry grants update, delete and create but not read, so write("any") alone
        // leaves a row unreadable.
        const bool actionMatches = permission->action == action
            || (permission->action == u"write"_s
                && (action == u"update"_s || action == u"delete"_s || action == u"create"_s));
        if (actionMatches && roles.contains(permission->role))
            return true;
    }
    return false;
}

QStringList readRoles(const QStringList &permissions)
{
    QStringList roles;
    for (const QString &text : permissions) {
        const auto permission = parsePermission(text);
        if (permission && permission->action == u"read"_s && !roles.contains(permission->role))
            roles.append(permission->role);
    }
    return roles;
}

QStringList expandWrite(const QStringList &permissions)
{
    QStringList out;
    const auto add = [&out](const QString &text) {
        if (!out.contains(text))
            out.append(text);
    };
    // For example, write("any"), update("any") becomes update("any"), delete("any"). No create
    // entry is produced, and strings that do not parse are passed through unchanged.
    for (const QString &text : permissions) {
        const auto permission = parsePermission(text);
        if (permission && permission->action == u"write"_s) {
            add(u"update(\"%1\")"_s.arg(permission->role));
            add(u"delete(\"%1\")"_s.arg(permission->role));
        } else {
            add(text);
        }
    }
    return out;
}

} // namespace velkin::devserver

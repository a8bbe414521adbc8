// Permission strings (read("user:abc")), the role set a caller holds, and access checks on them.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velkin::devserver {

struct User;

struct Permission
{
    QString action; // read, create, update, delete, write
    QString role;
};

std::optional<Permission> parsePermission(const QString &text);
bool isValidRole(const QString &role);

// The roles of a signed-in user (nullptr: a guest). withAny adds "any", as the REST authorisation does;
// realtime connections hold their roles without it.
QStringList rolesOf(const User *user, bool withAny);

// Whether one of the roles is granted the action by the permission list ("write" covers update and delete).
bool permits(const QStringList &permissions, const QString &action, const QStringList &roles);

// The roles named by the read permissions of the list.
QStringList readRoles(const QStringList &permissions);

// Normalises "write(...)" into update + delete, keeping order and dropping duplicates.
QStringList expandWrite(const QStringList &permissions);

} // namespace velkin::devserver

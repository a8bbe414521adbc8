// Permission and role texts of the backend: read("user:<id>"), update("users"), ...
// A permission is the action word, "(", the role in double quotes, ")".
#pragma once

#include <QString>

namespace appwrite {

class Role
{
public:
    static QString any();
    static QString guests();
    static QString users();
    // "user:<id>", or "user:<id>/<status>" with status "verified" or "unverified".
    static QString user(const QString &userId, const QString &status = {});
    // "user:<id>/verified": the user, only while their e-mail or phone is verified.
    static QString verifiedUser(const QString &userId);
    static QString team(const QString &teamId);
};

class Permission
{
public:
    static QString read(const QString &role);
    static QString update(const QString &role);
    // "delete" is a C++ keyword.
    static QString remove(const QString &role);
    static QString write(const QString &role);
};

} // namespace appwrite

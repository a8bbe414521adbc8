// The signed-in account, as kept by the controller and the offline cache.
#pragma once

#include <QString>

#include <optional>
#include <rapidjson/fwd.h>

class AppUser
{
public:
    AppUser() = default;
    AppUser(QString id, QString name, QString email)
        : _id(std::move(id)), _name(std::move(name)), _email(std::move(email))
    { }

    const QString &id() const { return _id; }
    const QString &name() const { return _name; }
    const QString &email() const { return _email; }

    // The trimmed name, or the e-mail address when that is empty.
    QString displayName() const;
    // Two letters for the avatar, from the pieces of displayName split at [\s@._-]+; "U" for none.
    QString initials() const;

    // Map {"id", "name", "email"}.
    rapidjson::Value toJson(rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator> &allocator) const;
    // None when value is not an object or its trimmed "id" is missing or empty. Throws
    // PayloadTypeError when one of the three keys holds a non-text value.
    static std::optional<AppUser> fromJson(const rapidjson::Value &value);

private:
    QString _id;
    QString _name;
    QString _email;
};

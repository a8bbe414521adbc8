// The server's whole state: users, sessions, one-time OAuth tokens, tables with their rows,
// and the JSON shapes the backend gives them on the wire.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace velkin::devserver {

struct User
{
    QString id;
    QString email;
    QString name;
    bool verified = true;
    QStringList labels;
    QDateTime createdAt;
};

struct Session
{
    QString id;
    QString userId;
    QString secret; // 256 hex characters
    QString provider;
    QDateTime createdAt;
    QDateTime expire;
};

struct OAuthToken
{
    QString userId;
    QString secret; // 64 hex characters
    QDateTime expire;
};

struct Column
{
    QString key;
    QString type; // string, integer, double, boolean
    int size = 0;
    bool required = false;
};

struct Row
{
    QString id;
    qint64 sequence = 0;
    QDateTime createdAt;
    QDateTime updatedAt;
    QStringList permissions;
    QJsonObject data;
};

struct Table
{
    QString databaseId;
    QString id;
    QList<Column> columns;
    QStringList permissions; // table-level
    bool rowSecurity = true;
    std::map<QString, Row> rows;
    qint64 nextSequence = 1;

    const Column *column(const QString &key) const;
};

QString formatDateTime(const QDateTime &time);
// 20 hex characters: seconds, sub-second part and random digits, like the SDKs' ID.unique().
QString uniqueId();
QString randomHex(int length);
bool isValidId(const QString &id);

class BackendStore
{
public:
    BackendStore();

    static constexpr qint64 sessionLengthSeconds = 31536000;
    static constexpr int sessionLimit = 10;

    User &addUser(User user);
    User *user(const QString &id);
    const std::map<QString, User> &users() const { return _users; }

    Session &createSession(const QString &userId, const QString &provider);
    // The carrier value of a session: base64 of {"id":<userId>,"secret":<secret>}.
    static QString sessionValue(const Session &session);
    // The live session a carrier value names, or nullptr (unknown, wrong secret, expired).
    const Session *resolveSession(const QString &value) const;
    Session *session(const QString &id);
    bool removeSession(const QString &id);
    int removeSessionsOf(const QString &userId);
    const std::map<QString, Session> &sessions() const { return _sessions; }

    OAuthToken createToken(const QString &userId);
    // Takes the token out (tokens are single use); nullopt when none matches or it expired.
    std::optional<OAuthToken> consumeToken(const QString &userId, const QString &secret);

    bool hasDatabase(const QString &databaseId) const;
    Table *table(const QString &databaseId, const QString &tableId);
    Table &defineTable(Table table);
    const std::map<QString, Table> &tables() const { return _tables; }
    void clearRows();

    QJsonObject accountJson(const User &user) const;
    QJsonObject sessionJson(const Session &session, bool current) const;
    static QJsonObject rowJson(const Table &table, const Row &row);

private:
    std::map<QString, User> _users;
    std::map<QString, Session> _sessions;
    QList<OAuthToken> _tokens;
    std::map<QString, Table> _tables; // key: "<db>/<table>"
};

} // namespace velkin::devserver

/*
 * Keeps the users, sessions, one-time tokens and tables of a development server in memory and
 * renders them as the JSON its clients read. A session is handed out as an encoded string by
 * sessionValue() and found again from that string by resolveSession(). Tables are kept under
 * "database/table" keys, and the constructor defines the app's own set. Pointers and references
 * returned here lead into the store's containers, so they must not be used after their entry is
 * removed.
 */
#include "backend_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace velkin::devserver {

// The result points into this table's column list and is valid only until that list changes; an
// unknown key gives null.
const Column *Table::column(const QString &key) const
{
    for (const Column &c : columns) {
        if (c.key == key)
            return &c;
    }
    return nullptr;
}

// Converting to UTC first is what makes the fixed +00:00 suffix true: 12:30 at +02:00 comes out as
// 10:30:00.000+00:00.
QString formatDateTime(const QDateTime &time)
{
    return time.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz'+00:00'"_s);
}

// Length counts characters, each worth four random bits from the system generator, so 64
// characters carry 256 bits.
QString randomHex(int length)
{
    static const char digits[] = "0123456789abcdef";
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i)
        out.append(QLatin1Char(digits[QRandomGenerator::system()->bounded(16)]));
    return out;
}

// Eight hex digits of seconds, five of microseconds within the second and seven random ones make
// 20 characters. The middle part is at most 999000, or f3e58, so five digits are enough. Ids made
// in the same millisecond differ only in the random part.
QString uniqueId()
{
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    return u"%1%2"_s.arg(static_cast<qlonglong>(ms / 1000), 8, 16, QChar(u'0'))
               .arg(static_cast<qlonglong>((ms % 1000) * 1000), 5, 16, QChar(u'0'))
        + randomHex(7);
}

// The first character must be a letter or digit and up to 35 more may follow, 36 in all; an empty
// id does not match.
bool isValidId(const QString &id)
{
    static const QRegularExpression form(u"^[A-Za-z0-9][A-Za-z0-9._-]{0,35}$"_s);
    return form.match(id).hasMatch();
}

BackendStore::BackendStore()
{
    // The app's database: four per-user tables with row security, create granted to signed-in users.
    const auto text = [](const QString &key, int size) { return Column {key, u"string"_s, size, false}; };
    const QStringList tablePermissions {u"create(\"users\")"_s};
    defineTable(
        {u"todo_db"_s, u"groups"_s, {text(u"ownerId"_s, 255), text(u"payload"_s, 65536)}, tablePermissions});
    defineTable(
        {u"todo_db"_s, u"lists"_s, {text(u"ownerId"_s, 255), text(u"payload"_s, 65536)}, tablePermissions});
    defineTable({u"todo_db"_s,
                 u"tasks"_s,
                 {text(u"ownerId"_s, 255), text(u"listId"_s, 255), text(u"payload"_s, 65536)},
                 tablePermissions});
    defineTable({u"todo_db"_s,
                 u"user_prefs"_s,
                 {text(u"ownerId"_s, 255), text(u"key"_s, 255), text(u"value"_s, 65536)},
                 tablePermissions});
}

// An existing user with the same id is replaced. Sessions refer to users by id, so they carry over
// to the new record.
User &BackendStore::addUser(User user)
{
    if (!user.createdAt.isValid())
        user.createdAt = QDateTime::currentDateTimeUtc();
    // Copied first because the move below may leave user.id empty.
    const QString id = user.id;
    _users[id] = std::move(user);
    return _users[id];
}

User *BackendStore::user(const QString &id)
{
    const auto it = _users.find(id);
    return it == _users.end() ? nullptr : &it->second;
}

// The user is not looked up here; resolveSession() is where a session without a user is turned
// down.
Session &BackendStore::createSession(const QString &userId, const QString &provider)
{
    // Beyond the limit the oldest session of the user goes.
    QList<const Session *> own;
    for (const auto &[id, s] : _sessions) {
        if (s.userId == userId)
            own.append(&s);
    }
    // One session is removed before one is added, so the user stays at the limit. Expired sessions
    // count as well, as they are not removed when they run out.
    if (own.size() >= sessionLimit) {
        const Session *oldest = *std::min_element(own.begin(), own.end(),
                                                  [](auto a, auto b) { return a->createdAt < b->createdAt; });
        _sessions.erase(oldest->id);
    }
    Session session;
    session.id = uniqueId();
    session.userId = userId;
    session.secret = randomHex(256);
    session.provider = provider;
    session.createdAt = QDateTime::currentDateTimeUtc();
    session.expire = session.createdAt.addSecs(sessionLengthSeconds);
    const QString id = session.id;
    _sessions[id] = std::move(session);
    return _sessions[id];
}

// The "id" field holds the user's id, not the session's. The two field names must stay in step
// with resolveSession(), which reads them back.
QString BackendStore::sessionValue(const Session &session)
{
    const QByteArray json =
        QJsonDocument(QJsonObject {{u"id"_s, session.userId}, {u"secret"_s, session.secret}})
            .toJson(QJsonDocument::Compact);
    return QString::fromLatin1(json.toBase64());
}

const Session *BackendStore::resolveSession(const QString &value) const
{
    if (value.isEmpty())
        return nullptr;
    // Strict decoding: a character outside the base64 alphabet rejects the value instead of being
    // skipped.
    const auto decoded =
        QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return nullptr;
    // Text that is not a JSON object yields an empty object here, so both fields come out empty
    // and the check below turns it away.
    const QJsonObject object = QJsonDocument::fromJson(*decoded).object();
    const QString userId = object.value(u"id"_s).toString();
    const QString secret = object.value(u"secret"_s).toString();
    if (userId.isEmpty() || secret.isEmpty() || !_users.contains(userId))
        return nullptr;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto &[id, s] : _sessions) {
        // The value carries no session id, so user and secret together identify the session. One
        // whose expiry equals the present time is already over.
        if (s.userId == userId && s.secret == secret && s.expire > now)
            return &s;
    }
    return nullptr;
}

Session *BackendStore::session(const QString &id)
{
    const auto it = _sessions.find(id);
    return it == _sessions.end() ? nullptr : &it->second;
}

bool BackendStore::removeSession(const QString &id)
{
    return _sessions.erase(id) > 0;
}

// Returns how many sessions were removed, zero when the user had none.
int BackendStore::removeSessionsOf(const QString &userId)
{
    return static_cast<int>(
        std::erase_if(_sessions, [&](const auto &entry) { return entry.second.userId == userId; }));
}

// The store keeps one copy and the caller gets another; a token lives as long as a session would.
OAuthToken BackendStore::createToken(const QString &userId)
{
    OAuthToken token {userId, randomHex(64), QDateTime::currentDateTimeUtc().addSecs(sessionLengthSeconds)};
    _tokens.append(token);
    return token;
}

std::optional<OAuthToken> BackendStore::consumeToken(const QString &userId, const QString &secret)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (qsizetype i = 0; i < _tokens.size(); ++i) {
        if (_tokens[i].userId == userId && _tokens[i].secret == secret) {
            // Taken out before the expiry check, so a matching token is used up even when it is
            // too late. A second call with the same secret finds nothing, while a wrong secret
            // leaves the list as it was.
            OAuthToken token = _tokens.takeAt(i);
            if (token.expire <= now)
                return std::nullopt;
            return token;
        }
    }
    return std::nullopt;
}

// Databases have no record of their own; one exists as long as some table names it.
bool BackendStore::hasDatabase(const QString &databaseId) const
{
    return std::any_of(_tables.begin(), _tables.end(),
                       [&](const auto &e) { return e.second.databaseId == databaseId; });
}

Table *BackendStore::table(const QString &databaseId, const QString &tableId)
{
    const auto it = _tables.find(databaseId + u'/' + tableId);
    return it == _tables.end() ? nullptr : &it->second;
}

// Creates a table or replaces the definition of one with the same database and table id.
Table &BackendStore::defineTable(Table table)
{
    const QString key = table.databaseId + u'/' + table.id;
    if (Table *existing = this->table(table.databaseId, table.id)) {
        // Redefining keeps the rows and their sequence.
        table.rows = std::move(existing->rows);
        table.nextSequence = existing->nextSequence;
    }
    // Columns and permissions are now the new ones. Kept rows are not converted: rowJson() leaves
    // out data of a dropped column and gives null for a new one.
    _tables[key] = std::move(table);
    return _tables[key];
}

// Only rows go. Table definitions and nextSequence stay, so numbering does not start again at the
// beginning.
void BackendStore::clearRows()
{
    for (auto &[key, t] : _tables)
        t.rows.clear();
}

// The creation time also serves as update and registration time, while accessedAt is the moment of
// the call, so two calls for the same user can differ.
QJsonObject BackendStore::accountJson(const User &user) const
{
    const QString created = formatDateTime(user.createdAt);
    return QJsonObject {
        {u"$id"_s, user.id},
        {u"$createdAt"_s, created},
        {u"$updatedAt"_s, created},
        {u"name"_s, user.name},
        {u"registration"_s, created},
        {u"status"_s, true},
        {u"labels"_s, QJsonArray::fromStringList(user.labels)},
        {u"passwordUpdate"_s, u""_s},
        {u"email"_s, user.email},
        {u"phone"_s, u""_s},
        {u"emailVerification"_s, user.verified},
        {u"phoneVerification"_s, false},
        {u"mfa"_s, false},
        {u"prefs"_s, QJsonObject {}},
        {u"targets"_s, QJsonArray {}},
        {u"accessedAt"_s, formatDateTime(QDateTime::currentDateTimeUtc())},
    };
}

// The caller says whether this is the current session, because the store does not know which one a
// request came with.
QJsonObject BackendStore::sessionJson(const Session &session, bool current) const
{
    const QString created = formatDateTime(session.createdAt);
    return QJsonObject {
        {u"$id"_s, session.id},
        {u"$createdAt"_s, created},
        {u"$updatedAt"_s, created},
        {u"userId"_s, session.userId},
        {u"expire"_s, formatDateTime(session.expire)},
        {u"provider"_s, session.provider},
        {u"providerUid"_s, u""_s},
        {u"providerAccessToken"_s, u""_s},
        {u"providerAccessTokenExpiry"_s, u""_s},
        {u"providerRefreshToken"_s, u""_s},
        {u"ip"_s, u"127.0.0.1"_s},
        {u"osCode"_s, u""_s},
        {u"osName"_s, u""_s},
        {u"osVersion"_s, u""_s},
        {u"clientType"_s, u""_s},
        {u"clientCode"_s, u""_s},
        {u"clientName"_s, u""_s},
        {u"clientVersion"_s, u""_s},
        {u"clientEngine"_s, u""_s},
        {u"clientEngineVersion"_s, u""_s},
        {u"deviceName"_s, u"desktop"_s},
        {u"deviceBrand"_s, u""_s},
        {u"deviceModel"_s, u""_s},
        {u"countryCode"_s, u"--"_s},
        {u"countryName"_s, u"Unknown"_s},
        {u"current"_s, current},
        {u"factors"_s, QJsonArray {u"email"_s}},
        {u"secret"_s, u""_s}, // never filled for client calls
        {u"mfaUpdatedAt"_s, u""_s},
    };
}

QJsonObject BackendStore::rowJson(const Table &table, const Row &row)
{
    QJsonObject out {
        {u"$id"_s, row.id},
        {u"$sequence"_s, row.sequence},
        {u"$tableId"_s, table.id},
        {u"$databaseId"_s, table.databaseId},
        {u"$createdAt"_s, formatDateTime(row.createdAt)},
        {u"$updatedAt"_s, formatDateTime(row.updatedAt)},
        {u"$permissions"_s, QJsonArray::fromStringList(row.permissions)},
    };
    // The columns decide the output, not the stored data, so each row of a table has the same
    // keys. A missing value is turned into null because inserting an undefined one would leave the
    // key out.
    for (const Column &c : table.columns)
        out.insert(c.key, row.data.value(c.key).isUndefined() ? QJsonValue() : row.data.value(c.key));
    return out;
}

} // namespace velkin::devserver

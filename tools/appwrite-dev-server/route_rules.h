// Test-controlled behaviour of routes: fail the next requests, drop their connection, hold or
// delay their answer, or answer with a raw body. Rules match a method and a path pattern ('*' = any text).
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace velkin::devserver {

struct RouteRule
{
    enum class Kind { Fail, Drop, Hold, Delay, Raw };

    QString id;
    Kind kind = Kind::Fail;
    QString method; // upper case, or "*"
    QString pathPattern; // as given
    QRegularExpression path;
    int remaining = 1; // 0 = every matching request until cleared
    // Fail
    int status = 500;
    QString type;
    QString message;
    // Drop and Hold: carry the request out first, so only the answer is lost or waits.
    bool afterApplying = false;
    // Delay
    int delayMs = 0;
    // Raw
    QByteArray contentType;
    QByteArray body;
    qsizetype cutAfter = -1;

    QJsonObject toJson() const;
};

class RouteRules
{
public:
    // Builds a rule from its control-call JSON; nullopt (with the reason) when malformed.
    static std::optional<RouteRule> fromJson(RouteRule::Kind kind, const QJsonObject &json, QString *reason);

    QString add(RouteRule rule);
    // The first rule matching the request, counted as used (and removed once used up).
    std::optional<RouteRule> take(const QString &method, const QString &path);
    bool remove(const QString &id);
    void clear();
    QJsonArray toJson() const;

private:
    QList<RouteRule> _rules;
    int _nextId = 1;
};

} // namespace velkin::devserver

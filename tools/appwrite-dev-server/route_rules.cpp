/*
 * Holds an ordered list of rules that tell how a matching request is to be disturbed. fromJson()
 * turns a JSON description into a checked rule, add() gives it an id and appends it, and take()
 * hands out the first rule that fits a request and uses up one of its turns. Nothing is carried
 * out here: take() only returns the rule, and acting on it is left to the caller.
 */
#include "route_rules.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace velkin::devserver {

namespace {

QString kindName(RouteRule::Kind kind)
{
    switch (kind) {
    case RouteRule::Kind::Fail:
        return u"fail"_s;
    case RouteRule::Kind::Drop:
        return u"drop"_s;
    case RouteRule::Kind::Hold:
        return u"hold"_s;
    case RouteRule::Kind::Delay:
        return u"delay"_s;
    case RouteRule::Kind::Raw:
        return u"raw"_s;
    }
    return {};
}

QRegularExpression globToRegex(const QString &pattern)
{
    QString re = QRegularExpression::escape(pattern);
    re.replace(u"\\*"_s, u".*"_s);
    return QRegularExpression(u"^"_s + re + u"$"_s);
}

} // namespace

QJsonObject RouteRule::toJson() const
{
    QJsonObject out {{u"id"_s, id},
                     {u"kind"_s, kindName(kind)},
                     {u"method"_s, method},
                     {u"path"_s, pathPattern},
                     {u"remaining"_s, remaining}};
    // Only fields that matter for the kind are listed. Message, body, content type and cut
    // position are not reported back.
    if (kind == Kind::Fail || kind == Kind::Raw)
        out.insert(u"status"_s, status);
    if (kind == Kind::Delay)
        out.insert(u"ms"_s, delayMs);
    if (kind == Kind::Drop || kind == Kind::Hold)
        out.insert(u"afterApplying"_s, afterApplying);
    return out;
}

std::optional<RouteRule> RouteRules::fromJson(RouteRule::Kind kind, const QJsonObject &json, QString *reason)
{
    RouteRule rule;
    rule.kind = kind;
    // take() compares methods exactly, so the stored one is upper-cased; a missing method means
    // any.
    rule.method = json.value(u"method"_s).toString(u"*"_s).toUpper();
    rule.pathPattern = json.value(u"path"_s).toString();
    if (rule.pathPattern.isEmpty()) {
        *reason = u"\"path\" is required"_s;
        return std::nullopt;
    }
    rule.path = globToRegex(rule.pathPattern);
    // A missing count means one use, and 0 means no limit, because take() counts down only from
    // positive values.
    rule.remaining = json.value(u"count"_s).toInt(1);
    if (rule.remaining < 0) {
        *reason = u"\"count\" must be >= 0"_s;
        return std::nullopt;
    }
    // The default depends on the kind, and the range check below applies to Fail alone; a Raw rule
    // may carry any number, so a test can produce a malformed status.
    rule.status = json.value(u"status"_s).toInt(kind == RouteRule::Kind::Raw ? 200 : 500);
    rule.type = json.value(u"type"_s).toString();
    rule.message = json.value(u"message"_s).toString();
    rule.afterApplying = json.value(u"afterApplying"_s).toBool(false);
    rule.delayMs = json.value(u"ms"_s).toInt(0);
    rule.contentType = json.value(u"contentType"_s).toString().toUtf8();
    rule.body = json.value(u"body"_s).toString().toUtf8();
    rule.cutAfter = json.value(u"cutAfter"_s).toInt(-1);
    if (kind == RouteRule::Kind::Fail && (rule.status < 100 || rule.status > 599)) {
        *reason = u"\"status\" must be an HTTP status"_s;
        return std::nullopt;
    }
    return rule;
}

QString RouteRules::add(RouteRule rule)
{
    rule.id = u"rule%1"_s.arg(_nextId++);
    const QString id = rule.id;
    _rules.append(std::move(rule));
    return id;
}

std::optional<RouteRule> RouteRules::take(const QString &method, const QString &path)
{
    for (qsizetype i = 0; i < _rules.size(); ++i) {
        RouteRule &rule = _rules[i];
        if ((rule.method == u"*"_s || rule.method == method) && rule.path.match(path).hasMatch()) {
            // Copied before the countdown because removeAt() invalidates the reference. The copy
            // still shows the count before this use: a rule with count 2 is returned with 2, then
            // with 1, and is then gone.
            RouteRule used = rule;
            if (rule.remaining > 0 && --rule.remaining == 0)
                _rules.removeAt(i);
            return used;
        }
    }
    return std::nullopt;
}

bool RouteRules::remove(const QString &id)
{
    // False means the id is unknown, which includes a rule that take() has already used up.
    return _rules.removeIf([&](const RouteRule &r) { return r.id == id; }) > 0;
}

void RouteRules::clear()
{
    // The id counter is left alone, so ids from before are not handed out again.
    _rules.clear();
}

QJsonArray RouteRules::toJson() const
{
    QJsonArray out;
    // Listed in the order in which take() tries them.
    for (const RouteRule &rule : _rules)
        out.append(rule.toJson());
    return out;
}

} // namespace velkin::devserver

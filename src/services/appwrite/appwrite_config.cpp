/*
 * Builds the backend configuration from built-in defaults and two optional environment overrides.
 * The environment readers pass the raw texts to resolveAppwriteConfig(), which asks
 * endpointProblem() and projectIdProblem() about each override and yields either a complete
 * configuration or a list of errors. Both public entry points repeat this work on each call, so
 * nothing is cached between them.
 */
#include "services/appwrite/appwrite_config.h"

#include <QHostAddress>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace appwrite {

const char *const AppwriteConfig::defaultEndpoint = "https://fra.cloud.appwrite.io/v1";
const char *const AppwriteConfig::defaultProjectId = "6a1f3c9e82d04b57e0c4";

// The built-in values do not pass through endpointProblem() or projectIdProblem(); whoever changes
// them has to keep those rules by hand.
AppwriteConfig AppwriteConfig::defaults()
{
    return {QUrl(QString::fromLatin1(defaultEndpoint)), QString::fromLatin1(defaultProjectId)};
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

std::optional<QString> endpointProblem(const QString &text)
{
    if (text.trimmed().isEmpty())
        return u"it is empty"_s;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return u"it is not an absolute URL"_s;
    const QString scheme = url.scheme();
    if (scheme == u"http"_s) {
        if (!isLoopbackHost(url.host()))
            return u"http is only allowed to a loopback address (localhost, 127.0.0.0/8, ::1); use https"_s;
    } else if (scheme != u"https"_s) {
        return u"the scheme must be https"_s;
    }
    if (!url.userInfo().isEmpty())
        return u"it must not carry a user name or password"_s;
    if (url.hasQuery() || url.hasFragment())
        return u"it must not have a query or fragment"_s;
    // Request paths are joined below this one, so the ending must match exactly: "/api/v1" passes,
    // "/v1/" is refused.
    if (!url.path().endsWith(u"/v1"_s))
        return u"the path must end in /v1"_s;
    return std::nullopt;
}

std::optional<QString> projectIdProblem(const QString &text)
{
    // The backend's id rule: up to 36 of a-z A-Z 0-9 . - _, not starting with a special character.
    // The project's own id is 20 lowercase hex digits, but self-hosted projects may use custom ids.
    static const QRegularExpression idRule(u"^[A-Za-z0-9][A-Za-z0-9._-]{0,35}$"_s);
    if (text.isEmpty())
        return u"it is empty"_s;
    if (!idRule.match(text).hasMatch())
        return u"a project id is 1 to 36 characters of a-z A-Z 0-9 . - _ and starts with a letter or digit"_s;
    return std::nullopt;
}

ConfigResolution resolveAppwriteConfig(const std::optional<QString> &endpointOverride,
                                       const std::optional<QString> &projectOverride)
{
    AppwriteConfig config = AppwriteConfig::defaults();
    // Errors are collected rather than returned at the first one, so a start with two bad
    // variables reports both.
    QStringList errors;
    const auto refused = [&errors](const char *name, const QString &problem) {
        errors
            << u"%1 is refused (%2). Velkin does not start with it; correct it, or unset it to use the built-in backend."_s
                   .arg(QLatin1StringView(name), problem);
    };
    if (endpointOverride) {
        if (const auto problem = endpointProblem(*endpointOverride))
            refused("VELKIN_APPWRITE_ENDPOINT", *problem);
        else
            config.endpoint = QUrl(*endpointOverride, QUrl::StrictMode);
    }
    if (projectOverride) {
        if (const auto problem = projectIdProblem(*projectOverride))
            refused("VELKIN_APPWRITE_PROJECT", *problem);
        else
            config.projectId = *projectOverride;
    }
    // One refused override discards the whole configuration, even when the other was accepted; a
    // valid project id is never paired with a default endpoint the user tried to replace.
    if (!errors.isEmpty())
        return {std::nullopt, errors};
    return {config, {}};
}

namespace {

ConfigResolution resolveFromEnvironment()
{
    auto read = [](const char *name) -> std::optional<QString> {
        // A variable that is set but empty counts as an override and is refused as empty, instead
        // of silently selecting the default.
        if (!qEnvironmentVariableIsSet(name))
            return std::nullopt;
        return qEnvironmentVariable(name);
    };
    return resolveAppwriteConfig(read("VELKIN_APPWRITE_ENDPOINT"), read("VELKIN_APPWRITE_PROJECT"));
}

} // namespace

QStringList AppwriteConfig::environmentProblems()
{
    return resolveFromEnvironment().errors;
}

AppwriteConfig AppwriteConfig::fromEnvironment()
{
    const ConfigResolution resolution = resolveFromEnvironment();
    // qFatal() ends the process, so the dereference below is reached only with a configuration
    // present.
    if (!resolution.config)
        qFatal("%s", qPrintable(resolution.errors.join(u'\n')));
    return *resolution.config;
}

} // namespace appwrite

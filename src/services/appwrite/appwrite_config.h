// Which backend the client talks to: the endpoint (API root ending in /v1) and the project id.
// The project's defaults point at the cloud service; VELKIN_APPWRITE_ENDPOINT and
// VELKIN_APPWRITE_PROJECT override them (tests, self-hosters), after validation. A refused value
// never falls back to the default (a mistyped test server must not become the cloud): the app
// checks environmentProblems() at start and does not start with one.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace appwrite {

struct AppwriteConfig
{
    QUrl endpoint;
    QString projectId;

    static const char *const defaultEndpoint;
    static const char *const defaultProjectId;

    static AppwriteConfig defaults();
    // Reads the two environment variables. Aborts on a refused value; the start-up check
    // (environmentProblems) has stopped the app before that can happen.
    static AppwriteConfig fromEnvironment();
    // One line per refused variable, naming it; empty when the environment is usable.
    static QStringList environmentProblems();

    friend bool operator==(const AppwriteConfig &, const AppwriteConfig &) = default;
};

struct ConfigResolution
{
    // None when any override is refused.
    std::optional<AppwriteConfig> config;
    // One line per refused override, naming the variable, ready for standard error.
    QStringList errors;
};

// Pure: applies the overrides (absent = not set) to the defaults.
ConfigResolution resolveAppwriteConfig(const std::optional<QString> &endpointOverride,
                                       const std::optional<QString> &projectOverride);

// Why an endpoint text is unusable, or nullopt when it is fine.
std::optional<QString> endpointProblem(const QString &text);
// Why a project id is unusable, or nullopt when it is fine.
std::optional<QString> projectIdProblem(const QString &text);

// True for localhost, 127.0.0.0/8 and ::1.
bool isLoopbackHost(const QString &host);

} // namespace appwrite

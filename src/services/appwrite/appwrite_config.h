// Which backend the client talks to: the endpoint (API root ending in /v1) and the project id.
// The project's defaults point at the cloud service; VELKIN_APPWRITE_ENDPOINT and
// VELKIN_APPWRITE_PROJECT override them (tests, self-hosters), after validation.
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
    // Reads the two environment variables; refused values are reported on standard error.
    static AppwriteConfig fromEnvironment();

    friend bool operator==(const AppwriteConfig &, const AppwriteConfig &) = default;
};

struct ConfigResolution
{
    AppwriteConfig config;
    // One line per refused override, ready for standard error.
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

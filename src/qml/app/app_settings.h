// Settings chosen by the project for this app and kept in one place: the product's web domain,
// the privacy page, the feedback address and the desktop-notification identity. The backend
// endpoint and project id live beside the client (services/appwrite/appwrite_config.h) because
// the environment can override them there. QML reads these through the AppSettings singleton.
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace velkin::settings {
inline const QString webDomain = QStringLiteral("velkin.app");
inline const QString privacyPolicyUrl = QStringLiteral("https://velkin.app/privacy");
inline const QString feedbackEmail = QStringLiteral("feedback@velkin.app");
// Identity of the app for desktop notifications (the Windows toast activator uses the GUID).
inline const QString notificationApplicationId = QStringLiteral("app.velkin.Velkin");
inline const QString notificationActivatorGuid = QStringLiteral("6F1C2D84-3B7A-4E5C-9A21-5D0E8B7C4F13");
} // namespace velkin::settings

class AppSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString webDomain READ webDomain CONSTANT)
    Q_PROPERTY(QString privacyPolicyUrl READ privacyPolicyUrl CONSTANT)
    Q_PROPERTY(QString feedbackEmail READ feedbackEmail CONSTANT)

public:
    using QObject::QObject;

    static QString webDomain() { return velkin::settings::webDomain; }
    static QString privacyPolicyUrl() { return velkin::settings::privacyPolicyUrl; }
    static QString feedbackEmail() { return velkin::settings::feedbackEmail; }
};

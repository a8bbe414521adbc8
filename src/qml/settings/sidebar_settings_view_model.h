// What the settings drawer and its delete-account dialog show, computed from the controller: the
// status line, the account and delete entries, the log-out warning, the e-mail check, and the
// feedback action with its fall-back to the clipboard when no mail program opens.
#pragma once

#include "qml/app/controller_binding.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

#include <functional>

class TodoController;

class SettingsDrawerViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TodoController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // Invalid for the muted text colour.
    Q_PROPERTY(QColor statusColor READ statusColor NOTIFY changed)
    // The line under the status when reminders cannot become notifications; "" otherwise.
    Q_PROPERTY(QString reminderStatusText READ reminderStatusText NOTIFY changed)
    Q_PROPERTY(QString accountIcon READ accountIcon NOTIFY changed)
    Q_PROPERTY(QString accountTitle READ accountTitle NOTIFY changed)
    Q_PROPERTY(QString accountSubtitle READ accountSubtitle NOTIFY changed)
    Q_PROPERTY(QString deleteSubtitle READ deleteSubtitle NOTIFY changed)
    Q_PROPERTY(QString feedbackAddress READ feedbackAddress CONSTANT)
    Q_PROPERTY(QString footerText READ footerText CONSTANT)
    Q_PROPERTY(bool logOutNeedsWarning READ logOutNeedsWarning NOTIFY changed)
    Q_PROPERTY(QString logOutWarningText READ logOutWarningText NOTIFY changed)
    Q_PROPERTY(QString accountEmail READ accountEmail NOTIFY changed)
    // Amber of the delete dialog's offline note.
    Q_PROPERTY(QColor offlineColor READ offlineColor CONSTANT)

public:
    explicit SettingsDrawerViewModel(QObject *parent = nullptr);

    TodoController *controller() const { return _controller; }
    void setController(TodoController *controller);

    bool signedIn() const;
    QString statusText() const;
    QColor statusColor() const;
    QString reminderStatusText() const;
    QString accountIcon() const;
    QString accountTitle() const;
    QString accountSubtitle() const;
    QString deleteSubtitle() const;
    static QString feedbackAddress();
    static QString footerText();
    bool logOutNeedsWarning() const;
    QString logOutWarningText() const;
    // The signed-in account's address; "" without a user or address.
    QString accountEmail() const;
    static QColor offlineColor();

    Q_INVOKABLE bool emailMatches(const QString &typed) const;
    // Opens a feedback draft; when no mail program takes it, copies the address to the clipboard
    // and returns the notice to show ("" when the draft opened).
    Q_INVOKABLE QString sendFeedback();
    // The text shown after a failed deletion.
    Q_INVOKABLE QString deletionErrorText() const;

    // Tests replace the mail opener (ExternalLinkService::openMailto by default).
    using MailOpener = std::function<bool(const QString &address, const QString &subject)>;
    static void setMailOpenerForTesting(MailOpener opener);

Q_SIGNALS:
    void controllerChanged();
    void changed();

private:
    QPointer<TodoController> _controller;
    velkin::ControllerConnection _connection;
};

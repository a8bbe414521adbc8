/*
 * Turns the controller's session and sync state into the texts, icon names and colours that the
 * drawer binds to. The getters for that state keep no copy: they ask the controller on each call,
 * and the changed signal, wired up in setController, tells QML when to read them again. They also
 * cope with a null controller, since none is set at construction and the QPointer clears itself
 * when the controller is destroyed.
 */
#include "sidebar_settings_view_model.h"

#include "qml/app/app_settings.h"
#include "qml/app/controller_binding.h"
#include "qml/sidebar/sidebar_texts.h"
#include "services/external_link_service.h"
#include "state/todo_controller.h"
#include "theme/palette.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {

// A function-local static, so the opener is built on first use and shared by every view model in
// the process. Returning a reference lets setMailOpenerForTesting assign to it.
SettingsDrawerViewModel::MailOpener &mailOpener()
{
    static SettingsDrawerViewModel::MailOpener opener = &ExternalLinkService::openMailto;
    return opener;
}

} // namespace

SettingsDrawerViewModel::SettingsDrawerViewModel(QObject *parent) : QObject(parent)
{ }

void SettingsDrawerViewModel::setController(TodoController *controller)
{
    // The signal mask covers the session and the sync status, which the getters here depend on.
    // controllerChanged goes out only when rebindController returns true.
    if (velkin::rebindController(this, _controller, _connection, controller,
                                 &SettingsDrawerViewModel::changed,
                                 velkin::sessionSignal | velkin::syncStatusSignal))
        Q_EMIT controllerChanged();
}

void SettingsDrawerViewModel::setMailOpenerForTesting(MailOpener opener)
{
    // An empty function restores the default, so sendFeedback never calls an empty std::function,
    // which would throw std::bad_function_call.
    mailOpener() = opener ? std::move(opener) : MailOpener(&ExternalLinkService::openMailto);
}

bool SettingsDrawerViewModel::signedIn() const
{
    return _controller && _controller->hasCurrentUser();
}

QString SettingsDrawerViewModel::statusText() const
{
    // Without a controller the line is the one for a signed-out user who is online with nothing
    // pending.
    if (!_controller)
        return sidebar::drawerStatusLine(false, false, false, 0).text;
    return sidebar::drawerStatusLine(signedIn(), _controller->isOffline(), _controller->requiresReauth(),
                                     _controller->pendingChangesCount())
        .text;
}

QColor SettingsDrawerViewModel::statusColor() const
{
    if (!_controller)
        return {};
    const sidebar::StatusLine line =
        sidebar::drawerStatusLine(signedIn(), _controller->isOffline(), _controller->requiresReauth(),
                                  _controller->pendingChangesCount());
    // An unset colour becomes an invalid QColor, not black, so QML can tell it apart and use the
    // muted text colour.
    return line.color ? QColor::fromRgba(*line.color) : QColor();
}

QString SettingsDrawerViewModel::reminderStatusText() const
{
    // A missing controller also gives "", so the warning does not show before a controller is set.
    if (!_controller || _controller->canShowReminderNotifications())
        return {};
    return u"Reminders can't be shown as notifications on this computer"_s;
}

QString SettingsDrawerViewModel::accountIcon() const
{
    return signedIn() ? u"logout"_s : u"login"_s;
}

QString SettingsDrawerViewModel::accountTitle() const
{
    return signedIn() ? u"Log out"_s : u"Sign in with Google"_s;
}

QString SettingsDrawerViewModel::accountSubtitle() const
{
    return signedIn() ? u"Sign out and return to the login screen"_s
                      : u"Exit demo mode and sign in with your account"_s;
}

QString SettingsDrawerViewModel::deleteSubtitle() const
{
    return signedIn() ? u"Permanently delete all your tasks, lists, folders & preferences"_s
                      : u"Available when signed in with a cloud account"_s;
}

QString SettingsDrawerViewModel::feedbackAddress()
{
    return velkin::settings::feedbackEmail;
}

QString SettingsDrawerViewModel::footerText()
{
    return u"Velkin • "_s + velkin::settings::webDomain;
}

bool SettingsDrawerViewModel::logOutNeedsWarning() const
{
    // The null check comes first and short-circuits, so without a controller the answer is false
    // and nothing is dereferenced.
    return _controller
        && sidebar::logOutNeedsWarning(signedIn(), _controller->isOffline(), _controller->requiresReauth(),
                                       _controller->pendingChangesCount());
}

QString SettingsDrawerViewModel::logOutWarningText() const
{
    return sidebar::logOutWarningText(_controller ? _controller->pendingChangesCount() : 0);
}

QString SettingsDrawerViewModel::accountEmail() const
{
    // Two separate cases: no controller at all, and a controller with no user signed in.
    if (!_controller || !_controller->currentUser())
        return {};
    return _controller->currentUser()->email();
}

QColor SettingsDrawerViewModel::offlineColor()
{
    return QColor::fromRgba(palette::status::offline);
}

bool SettingsDrawerViewModel::emailMatches(const QString &typed) const
{
    return sidebar::emailMatches(accountEmail(), typed);
}

QString SettingsDrawerViewModel::sendFeedback()
{
    const QString address = feedbackAddress();
    if (mailOpener()(address, u"Velkin Feedback"_s))
        return {};
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(address);
    return sidebar::feedbackCopiedNotice(address);
}

QString SettingsDrawerViewModel::deletionErrorText() const
{
    const QString error = _controller ? _controller->accountDeletionErrorText() : QString();
    // An empty error, which is also what a missing controller yields, is replaced by a general
    // message so that the dialog has something to show.
    return error.isEmpty() ? u"Failed to delete account data. Please try again."_s : error;
}

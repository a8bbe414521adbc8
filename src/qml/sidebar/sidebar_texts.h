// The sidebar's and the settings drawer's words and state tables as plain functions of plain
// inputs: the sync status button, the status banner, the drawer's status line, the delete
// confirmations, the drop notices and the log-out warning. The view models feed them from the
// controller; tests call them directly.
#pragma once

#include <QRgb>
#include <QString>

#include <optional>

namespace sidebar {

// What the sync status button and the banner look at.
struct SyncInputs
{
    bool isSyncing = false;
    bool isReconnecting = false;
    bool requiresReauth = false;
    bool isOffline = false;
    bool isAuthLoading = false;
    int pendingCount = 0;
    QString syncStatusMessage; // "" when none
    QString cacheProblem; // trouble with the offline copy on this device; "" when none
    bool cacheWriteFailing = false; // cacheProblem is a failing write: it outranks the rest
};

enum class SyncButtonState { syncing, reauth, offline, pending, synced };

// The controller command a sidebar button or banner link runs.
enum class SidebarCommand { none, signIn, reconnect, flush, refresh };

struct SyncButtonLook
{
    SyncButtonState state = SyncButtonState::synced;
    QString tooltip;
    QString icon; // a Material Icons ligature; "" while the spinner shows
    std::optional<QRgb> iconColor; // none: the theme's default icon colour
    bool showsPendingDot = false;
    bool enabled = true;
    SidebarCommand action = SidebarCommand::none; // what the press runs; none when disabled

    bool operator==(const SyncButtonLook &) const = default;
};

SyncButtonLook syncButtonLook(const SyncInputs &in);

enum class BannerKind { none, offline, reauth, message };

struct BannerLook
{
    BannerKind kind = BannerKind::none;
    QString text;
    QString icon;
    QString linkText; // "" when the banner has no link
    bool linkEnabled = false;
    SidebarCommand linkAction = SidebarCommand::none; // what the link runs

    bool operator==(const BannerLook &) const = default;
};

BannerLook bannerLook(const SyncInputs &in);

// "Offline • 3 pending" or "Offline • Saved locally".
QString offlineSummary(int pendingCount);

// The drawer's status line.
struct StatusLine
{
    QString text;
    std::optional<QRgb> color; // none: the muted text colour
};

StatusLine drawerStatusLine(bool signedIn, bool isOffline, bool requiresReauth, int pendingCount);

// Singular for exactly one, plural otherwise: "1 task", "0 tasks", "2 tasks".
QString countedNoun(int n, const QString &singular, const QString &plural);

// Titles inside a message are cut to this many characters (a message is a line or two).
inline constexpr qsizetype maxTitleInMessage = 200;

QString deleteListMessage(const QString &title, int taskCount);
QString deleteFolderMessage(const QString &title, int listCount, int taskCount);

// "Moved" for custom lists and Tasks, "Added" for My Day, Important and Planned.
QString dropVerb(bool isSmart, bool isTasksList);
// The badge shown while an acceptable task is held over a row: "Move" or "Add".
QString dropBadge(bool isSmart, bool isTasksList);
// Moved "Buy milk" to Groceries
QString dropNotice(const QString &verb, const QString &taskTitle, const QString &listTitle);

// The log-out confirmation is asked only when changes would be lost.
bool logOutNeedsWarning(bool signedIn, bool isOffline, bool requiresReauth, int pendingCount);
QString logOutWarningText(int pendingCount);

// Trimmed and lower-cased; an account without an address never matches.
bool emailMatches(const QString &accountEmail, const QString &typed);

QString feedbackCopiedNotice(const QString &address);

} // namespace sidebar

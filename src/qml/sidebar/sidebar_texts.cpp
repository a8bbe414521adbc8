/*
 * Turns plain flags and counts into finished wording and look structs, with no stored state and no
 * side effects. syncButtonLook and bannerLook walk their conditions in order of priority; the
 * first match decides text, icon and SidebarCommand, and the caller runs that command. The message
 * builders share countedNoun for plurals and shown::bounded for long titles.
 */
#include "sidebar_texts.h"

#include "qml/components/shown_text.h"
#include "theme/palette.h"

using namespace Qt::StringLiterals;

namespace sidebar {

// Busy comes first, then an expired session, offline, pending changes and finally synced. With
// requiresReauth and isOffline both true the button asks for sign-in, whereas bannerLook tests
// offline before the session.
SyncButtonLook syncButtonLook(const SyncInputs &in)
{
    const int n = in.pendingCount;
    const bool pending = n > 0;
    SyncButtonLook look;
    // Returning here leaves the icon empty, the action none and the pending dot off, so the button
    // can start nothing while a sync or reconnect runs.
    if (in.isSyncing || in.isReconnecting) {
        look.state = SyncButtonState::syncing;
        look.tooltip = u"Syncing with Appwrite..."_s;
        look.enabled = false;
        return look;
    }
    // Set ahead of the branches so that the dot also shows for an expired session or offline, not
    // just in the pending state.
    look.showsPendingDot = pending;
    if (in.requiresReauth) {
        look.state = SyncButtonState::reauth;
        look.tooltip = u"Session expired — click to sign in and sync"_s;
        look.icon = u"lock_clock"_s;
        look.iconColor = palette::danger;
        look.action = SidebarCommand::signIn;
    } else if (in.isOffline) {
        look.state = SyncButtonState::offline;
        look.tooltip =
            u"Offline"_s + (pending ? u" (%1 pending)"_s.arg(n) : QString()) + u" — click to retry sync"_s;
        look.icon = u"cloud_off"_s;
        look.iconColor = palette::status::offline;
        look.action = SidebarCommand::reconnect;
    } else if (pending) {
        look.state = SyncButtonState::pending;
        look.tooltip = u"%1 unsaved change%2 — click to sync now (auto-syncs every 1 min)"_s.arg(n).arg(
            n == 1 ? QString() : u"s"_s);
        look.icon = u"cloud_upload"_s;
        look.action = SidebarCommand::flush;
    } else {
        look.state = SyncButtonState::synced;
        look.tooltip = u"Synced with Appwrite — click to refresh"_s;
        look.icon = u"sync"_s;
        look.action = SidebarCommand::refresh;
    }
    return look;
}

QString offlineSummary(int pendingCount)
{
    return pendingCount > 0 ? u"Offline • %1 pending"_s.arg(pendingCount) : u"Offline • Saved locally"_s;
}

BannerLook bannerLook(const SyncInputs &in)
{
    BannerLook look;
    // Changes that cannot reach the disk are lost at quit: that outranks being offline.
    if (in.cacheWriteFailing && !in.cacheProblem.isEmpty()) {
        look.kind = BannerKind::message;
        look.text = in.cacheProblem;
    } else if (in.isOffline) {
        look.kind = BannerKind::offline;
        look.text = offlineSummary(in.pendingCount);
        look.icon = u"cloud_off"_s;
        look.linkText = in.isReconnecting ? u"Retrying..."_s : u"Retry"_s;
        // While a reconnect runs the link stays in place as "Retrying..." but is disabled, so a
        // second press starts nothing.
        look.linkEnabled = !in.isReconnecting;
        look.linkAction = SidebarCommand::reconnect;
    } else if (in.requiresReauth) {
        look.kind = BannerKind::reauth;
        look.text = u"Session expired (%1 pending)"_s.arg(in.pendingCount);
        look.icon = u"lock_clock"_s;
        look.linkText = u"Sign in"_s;
        look.linkEnabled = !in.isAuthLoading;
        look.linkAction = SidebarCommand::signIn;
    } else if (!in.syncStatusMessage.isEmpty()) {
        look.kind = BannerKind::message;
        look.text = in.syncStatusMessage;
    } else if (!in.cacheProblem.isEmpty()) {
        // Reached for cache trouble that is not a failing write, so it yields to every other
        // banner.
        look.kind = BannerKind::message;
        look.text = in.cacheProblem;
    }
    return look;
}

StatusLine drawerStatusLine(bool signedIn, bool isOffline, bool requiresReauth, int pendingCount)
{
    if (!signedIn)
        return {u"Offline Demo Mode"_s, std::nullopt};
    if (isOffline)
        return {offlineSummary(pendingCount), palette::status::offline};
    if (requiresReauth)
        return {u"Session expired"_s, palette::danger};
    return {u"Synced with Appwrite"_s, palette::status::synced};
}

QString countedNoun(int n, const QString &singular, const QString &plural)
{
    return u"%1 %2"_s.arg(n).arg(n == 1 ? singular : plural);
}

QString deleteListMessage(const QString &fullTitle, int taskCount)
{
    const QString title = shown::bounded(fullTitle, maxTitleInMessage);
    if (taskCount == 0)
        return u"Delete empty list \"%1\"?"_s.arg(title);
    // The two-argument arg() fills both places in one pass. Chained calls would rescan the
    // inserted title, so a list named "50%2" would get the task count written into its name.
    return u"Delete \"%1\" and its %2? This cannot be undone."_s.arg(
        title, countedNoun(taskCount, u"task"_s, u"tasks"_s));
}

QString deleteFolderMessage(const QString &fullTitle, int listCount, int taskCount)
{
    const QString title = shown::bounded(fullTitle, maxTitleInMessage);
    if (listCount <= 0)
        return u"Delete empty folder \"%1\"?"_s.arg(title);
    const QString lists = countedNoun(listCount, u"list"_s, u"lists"_s);
    // Tasks are named only when there are some: 2 lists and 5 tasks give "along with 2 lists and 5
    // tasks", 2 lists and no tasks give "and its 2 lists".
    if (taskCount > 0)
        return u"Delete \"%1\" along with %2 and %3? This cannot be undone."_s.arg(
            title, lists, countedNoun(taskCount, u"task"_s, u"tasks"_s));
    return u"Delete \"%1\" and its %2? This cannot be undone."_s.arg(title, lists);
}

QString dropVerb(bool isSmart, bool isTasksList)
{
    // || binds tighter than ?:, so both tests together choose the verb. dropBadge repeats the
    // condition and must change along with it, or badge and notice would disagree.
    return !isSmart || isTasksList ? u"Moved"_s : u"Added"_s;
}

QString dropBadge(bool isSmart, bool isTasksList)
{
    return !isSmart || isTasksList ? u"Move"_s : u"Add"_s;
}

QString dropNotice(const QString &verb, const QString &taskTitle, const QString &listTitle)
{
    return u"%1 \"%2\" to %3"_s.arg(verb, shown::bounded(taskTitle, maxTitleInMessage),
                                    shown::bounded(listTitle, maxTitleInMessage));
}

bool logOutNeedsWarning(bool signedIn, bool isOffline, bool requiresReauth, int pendingCount)
{
    // Pending changes alone do not warn: online with a valid session, 3 pending gives false;
    // signed in but offline, the same 3 give true.
    return signedIn && (isOffline || requiresReauth) && pendingCount > 0;
}

QString logOutWarningText(int pendingCount)
{
    return u"You have %1 unsynced %2 saved locally on this device. Logging out before reconnecting "
           u"will discard them."_s.arg(pendingCount)
               .arg(pendingCount == 1 ? u"change"_s : u"changes"_s);
}

bool emailMatches(const QString &accountEmail, const QString &typed)
{
    const QString expected = accountEmail.trimmed().toLower();
    // Without the empty check a blank field would match an account that has no address.
    return !expected.isEmpty() && typed.trimmed().toLower() == expected;
}

QString feedbackCopiedNotice(const QString &address)
{
    return u"Feedback email copied: "_s + address;
}

} // namespace sidebar

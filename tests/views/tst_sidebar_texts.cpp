// The sidebar's and the drawer's tables: sync status button, banner, drawer status line, plural
// rules of the delete confirmations and the log-out warning, drop notices and the e-mail check.
#include "qml/sidebar/sidebar_texts.h"
#include "theme/palette.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sidebar;

// Checks the wording, colours and priorities the sidebar functions return, mostly through
// data-driven pairs: Qt Test calls the slot ending in _data first, then runs its partner once for
// each row it added. Sync state goes in as a SyncInputs value, declared here as a meta-type so it
// can be a table column, or as plain flags and counts, and the returned text or struct is compared
// with the row. Enums travel through the tables as int and optional colours as quint32. The tests
// share no state, so each one can run alone.
Q_DECLARE_METATYPE(sidebar::SyncInputs)

class TstSidebarTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Rows run from the calmest state to the most urgent. When several flags are set, a row fixes
    // which one decides the tooltip, action and colour.
    void syncButtonFollowsTheFirstMatchingRow_data()
    {
        // Values streamed into a row must follow the order and exact types of these columns.
        // QFETCH finds them by name, so the order of fetching is free.
        QTest::addColumn<SyncInputs>("in");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<quint32>("color"); // 0: default colour

        // A default SyncInputs has to mean online, signed in and nothing pending, because the
        // other rows set only the fields that differ from that.
        QTest::newRow("synced") << SyncInputs {} << u"Synced with Appwrite — click to refresh"_s
                                << int(SidebarCommand::refresh) << false << 0u;
        // A count of 1 takes the singular "change", and a pending count alone is enough to turn
        // the action from refresh to flush.
        QTest::newRow("one pending") << SyncInputs {.pendingCount = 1}
                                     << u"1 unsaved change — click to sync now (auto-syncs every 1 min)"_s
                                     << int(SidebarCommand::flush) << true << 0u;
        QTest::newRow("two pending") << SyncInputs {.pendingCount = 2}
                                     << u"2 unsaved changes — click to sync now (auto-syncs every 1 min)"_s
                                     << int(SidebarCommand::flush) << true << 0u;
        QTest::newRow("offline, nothing pending")
            << SyncInputs {.isOffline = true} << u"Offline — click to retry sync"_s
            << int(SidebarCommand::reconnect) << false << quint32(palette::status::offline);
        // Being offline changes the action to reconnect even with work waiting. The count of 3
        // still shows, in the tooltip and as the dot.
        QTest::newRow("offline, three pending")
            << SyncInputs {.isOffline = true, .pendingCount = 3}
            << u"Offline (3 pending) — click to retry sync"_s << int(SidebarCommand::reconnect) << true
            << quint32(palette::status::offline);
        // Designated initializers must follow the declaration order of SyncInputs, so a new field
        // has to be named in its proper place. With all three set, the expired session decides
        // text, action and colour, while the 2 pending changes survive only as the dot.
        QTest::newRow("reauth wins over offline")
            << SyncInputs {.requiresReauth = true, .isOffline = true, .pendingCount = 2}
            << u"Session expired — click to sign in and sync"_s << int(SidebarCommand::signIn) << true
            << quint32(palette::danger);
    }
    void syncButtonFollowsTheFirstMatchingRow()
    {
        QFETCH(bool, dot);
        QFETCH(int, action);
        QFETCH(QString, tooltip);
        QFETCH(SyncInputs, in);
        const SyncButtonLook look = syncButtonLook(in);
        QCOMPARE(look.tooltip, tooltip);
        QCOMPARE(int(look.action), action);
        QCOMPARE(look.showsPendingDot, dot);
        QFETCH(quint32, color);
        // An unset colour becomes 0 here and so matches the default rows. An explicit colour of 0
        // would compare the same.
        QCOMPARE(look.iconColor.value_or(0u), color);
        // No row of this table sets isSyncing or isReconnecting, so the button must be clickable
        // and carry an icon in each one.
        QVERIFY(look.enabled);
        QVERIFY(!look.icon.isEmpty());
    }

    // Each row mixes a busy flag with a state that would otherwise give the button an action,
    // which proves that being busy is decided first.
    void syncingAndReconnectingDisableTheButton_data()
    {
        QTest::addColumn<SyncInputs>("in");
        QTest::newRow("syncing") << SyncInputs {.isSyncing = true, .pendingCount = 2};
        QTest::newRow("reconnecting while offline")
            << SyncInputs {.isReconnecting = true, .isOffline = true, .pendingCount = 1};
        // Alone, requiresReauth would offer sign-in. A running sync suppresses that offer until it
        // ends.
        QTest::newRow("syncing with an expired session")
            << SyncInputs {.isSyncing = true, .requiresReauth = true};
    }
    void syncingAndReconnectingDisableTheButton()
    {
        QFETCH(SyncInputs, in);
        const SyncButtonLook look = syncButtonLook(in);
        // Reconnecting has no state of its own: it reports syncing, with the same tooltip.
        QCOMPARE(look.state, SyncButtonState::syncing);
        QCOMPARE(look.tooltip, u"Syncing with Appwrite..."_s);
        QVERIFY(!look.enabled);
        QCOMPARE(look.action, SidebarCommand::none);
        // The dot stays off although two of the rows have pending changes, unlike in the idle
        // looks.
        QVERIFY(!look.showsPendingDot);
        QVERIFY(look.icon.isEmpty());
    }

    // The rows rank a failing cache write over offline, offline over a status message, and a
    // message over an unreadable saved copy.
    void bannerFollowsTheFirstMatchingRow_data()
    {
        QTest::addColumn<SyncInputs>("in");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("linkEnabled");

        QTest::newRow("none") << SyncInputs {} << int(BannerKind::none) << QString() << QString() << false;
        QTest::newRow("offline saved locally") << SyncInputs {.isOffline = true} << int(BannerKind::offline)
                                               << u"Offline • Saved locally"_s << u"Retry"_s << true;
        QTest::newRow("offline pending")
            << SyncInputs {.isOffline = true, .pendingCount = 4} << int(BannerKind::offline)
            << u"Offline • 4 pending"_s << u"Retry"_s << true;
        // Reconnecting leaves the banner text alone. Only the link changes, to a disabled
        // "Retrying...", so a second retry cannot be started from it.
        QTest::newRow("offline reconnecting")
            << SyncInputs {.isReconnecting = true, .isOffline = true} << int(BannerKind::offline)
            << u"Offline • Saved locally"_s << u"Retrying..."_s << false;
        // The expired-session text prints its count even at 0, whereas the offline text replaces a
        // zero count with "Saved locally".
        QTest::newRow("reauth shows zero") << SyncInputs {.requiresReauth = true} << int(BannerKind::reauth)
                                           << u"Session expired (0 pending)"_s << u"Sign in"_s << true;
        // A sign-in already under way disables the link but keeps its label.
        QTest::newRow("reauth while signing in")
            << SyncInputs {.requiresReauth = true, .isAuthLoading = true, .pendingCount = 2}
            << int(BannerKind::reauth) << u"Session expired (2 pending)"_s << u"Sign in"_s << false;
        // Status messages are shown word for word and have no link.
        QTest::newRow("message") << SyncInputs {.syncStatusMessage = u"Sync failed: 503"_s}
                                 << int(BannerKind::message) << u"Sync failed: 503"_s << QString() << false;
        QTest::newRow("offline wins over message")
            << SyncInputs {.isOffline = true, .syncStatusMessage = u"x"_s} << int(BannerKind::offline)
            << u"Offline • Saved locally"_s << u"Retry"_s << true;
        // Writes that cannot reach the disk lose changes at quit: that outranks everything else.
        QTest::newRow("failing cache write wins over offline")
            << SyncInputs {.isOffline = true,
                           .syncStatusMessage = u"x"_s,
                           .cacheProblem = u"disk"_s,
                           .cacheWriteFailing = true}
            << int(BannerKind::message) << u"disk"_s << QString() << false;
        // A saved copy that could not be read is said when nothing more pressing is shown.
        QTest::newRow("unreadable copy below a message")
            << SyncInputs {.syncStatusMessage = u"Sync failed: 503"_s, .cacheProblem = u"kept aside"_s}
            << int(BannerKind::message) << u"Sync failed: 503"_s << QString() << false;
        // The same cacheProblem text ranks first or last depending on cacheWriteFailing, which is
        // left at its default here.
        QTest::newRow("unreadable copy alone")
            << SyncInputs {.cacheProblem = u"kept aside"_s} << int(BannerKind::message) << u"kept aside"_s
            << QString() << false;
    }
    void bannerFollowsTheFirstMatchingRow()
    {
        QFETCH(bool, linkEnabled);
        QFETCH(QString, link);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(SyncInputs, in);
        const BannerLook look = bannerLook(in);
        QCOMPARE(int(look.kind), kind);
        QCOMPARE(look.text, text);
        QCOMPARE(look.linkText, link);
        QCOMPARE(look.linkEnabled, linkEnabled);
    }

    void drawerStatusLine_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("reauth");
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("color");

        // Without a sign-in the demo text wins: the offline flag and the 2 pending changes are
        // both ignored, and no colour is set.
        QTest::newRow("demo, even offline") << false << true << false << 2 << u"Offline Demo Mode"_s << 0u;
        // Offline beats an expired session in this line, the reverse of the button's order. Both
        // flags are set here to pin that down.
        QTest::newRow("offline") << true << true << true << 0 << u"Offline • Saved locally"_s
                                 << quint32(palette::status::offline);
        QTest::newRow("offline pending")
            << true << true << false << 1 << u"Offline • 1 pending"_s << quint32(palette::status::offline);
        QTest::newRow("reauth") << true << false << true << 3 << u"Session expired"_s
                                << quint32(palette::danger);
        QTest::newRow("synced") << true << false << false << 0 << u"Synced with Appwrite"_s
                                << quint32(palette::status::synced);
    }
    void drawerStatusLine()
    {
        QFETCH(quint32, color);
        QFETCH(QString, text);
        QFETCH(bool, signedIn);
        QFETCH(bool, offline);
        QFETCH(bool, reauth);
        QFETCH(int, pending);
        // The qualifier is required: inside the class, the test slot of the same name hides the
        // namespace function.
        const StatusLine line = sidebar::drawerStatusLine(signedIn, offline, reauth, pending);
        QCOMPARE(line.text, text);
        QCOMPARE(line.color.value_or(0u), color);
    }

    void deleteListMessage_data()
    {
        QTest::addColumn<int>("tasks");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << 0 << u"Delete empty list \"Chores\"?"_s;
        QTest::newRow("one") << 1 << u"Delete \"Chores\" and its 1 task? This cannot be undone."_s;
        QTest::newRow("two") << 2 << u"Delete \"Chores\" and its 2 tasks? This cannot be undone."_s;
    }
    void deleteListMessage()
    {
        QFETCH(QString, message);
        QFETCH(int, tasks);
        QCOMPARE(sidebar::deleteListMessage(u"Chores"_s, tasks), message);
    }

    // The wording depends on both counts: nothing at all gives the "empty" question, lists without
    // tasks give "and its", and lists with tasks give "along with".
    void deleteFolderMessage_data()
    {
        QTest::addColumn<int>("lists");
        QTest::addColumn<int>("tasks");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << 0 << 0 << u"Delete empty folder \"Work\"?"_s;
        QTest::newRow("two lists, no tasks")
            << 2 << 0 << u"Delete \"Work\" and its 2 lists? This cannot be undone."_s;
        QTest::newRow("one list, no tasks")
            << 1 << 0 << u"Delete \"Work\" and its 1 list? This cannot be undone."_s;
        // Each noun follows its own count, so "1 list" and "1 task" are singular independently.
        QTest::newRow("one list, one task")
            << 1 << 1 << u"Delete \"Work\" along with 1 list and 1 task? This cannot be undone."_s;
        QTest::newRow("three lists, five tasks")
            << 3 << 5 << u"Delete \"Work\" along with 3 lists and 5 tasks? This cannot be undone."_s;
    }
    void deleteFolderMessage()
    {
        QFETCH(QString, message);
        QFETCH(int, lists);
        QFETCH(int, tasks);
        QCOMPARE(sidebar::deleteFolderMessage(u"Work"_s, lists, tasks), message);
    }

    // User-chosen titles may contain text that looks like a QString placeholder. Filled in by
    // chained arg() calls, a title of "%2 off" could have its %2 replaced by the count and turn
    // into "2 off".
    void titlesWithPlaceholdersStayLiteral()
    {
        QCOMPARE(sidebar::deleteListMessage(u"%2 off"_s, 2),
                 u"Delete \"%2 off\" and its 2 tasks? This cannot be undone."_s);
        // Both names carry a marker, so neither the task title nor the list name may be scanned
        // again once inserted.
        QCOMPARE(dropNotice(u"Moved"_s, u"Pay %1"_s, u"%3 Bills"_s), u"Moved \"Pay %1\" to %3 Bills"_s);
    }

    // The badge uses the present form and the notice the past form, and both must choose between
    // moving and adding from the same two flags.
    void dropVerbsAndNotices_data()
    {
        QTest::addColumn<bool>("isSmart");
        QTest::addColumn<bool>("isTasks");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("notice");
        QTest::newRow("custom list") << false << false << u"Move"_s << u"Moved \"Buy milk\" to Groceries"_s;
        // Tasks counts as a smart list, yet dropping on it moves the task. isTasks therefore
        // overrides isSmart.
        QTest::newRow("Tasks") << true << true << u"Move"_s << u"Moved \"Buy milk\" to Groceries"_s;
        QTest::newRow("other smart list")
            << true << false << u"Add"_s << u"Added \"Buy milk\" to Groceries"_s;
    }
    void dropVerbsAndNotices()
    {
        QFETCH(QString, notice);
        QFETCH(QString, badge);
        QFETCH(bool, isSmart);
        QFETCH(bool, isTasks);
        QCOMPARE(dropBadge(isSmart, isTasks), badge);
        QCOMPARE(dropNotice(dropVerb(isSmart, isTasks), u"Buy milk"_s, u"Groceries"_s), notice);
    }

    // A warning needs three things together: a signed-in user, at least one pending change, and a
    // state that blocks syncing, either offline or an expired session.
    void logOutWarning_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("reauth");
        QTest::addColumn<int>("pending");
        QTest::addColumn<bool>("warns");
        QTest::newRow("online with pending asks nothing") << true << false << false << 3 << false;
        QTest::newRow("offline, nothing pending") << true << true << false << 0 << false;
        QTest::newRow("offline, pending") << true << true << false << 1 << true;
        QTest::newRow("expired session, pending") << true << false << true << 2 << true;
        // Not being signed in rules the warning out, even with both blocking flags set and 2
        // changes pending.
        QTest::newRow("demo") << false << true << true << 2 << false;
    }
    void logOutWarning()
    {
        QFETCH(bool, warns);
        QFETCH(bool, signedIn);
        QFETCH(bool, offline);
        QFETCH(bool, reauth);
        QFETCH(int, pending);
        QCOMPARE(logOutNeedsWarning(signedIn, offline, reauth, pending), warns);
    }

    // Only the noun follows the count; "discard them" stays the same for a single change. The
    // adjacent literals join into one string, so the space ending the first piece is part of the
    // expected text.
    void logOutWarningPlural()
    {
        QCOMPARE(logOutWarningText(1),
                 u"You have 1 unsynced change saved locally on this device. Logging out "
                 u"before reconnecting will discard them."_s);
        QCOMPARE(logOutWarningText(2),
                 u"You have 2 unsynced changes saved locally on this device. Logging out "
                 u"before reconnecting will discard them."_s);
    }

    // Addresses match as a whole, ignoring letter case and surrounding whitespace.
    void emailMatching_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("exact") << u"ana@example.com"_s << u"ana@example.com"_s << true;
        QTest::newRow("case") << u"Ana.Lee@Example.com"_s << u"ana.lee@example.COM"_s << true;
        QTest::newRow("blanks") << u"ana@example.com"_s << u"  ana@example.com \t"_s << true;
        QTest::newRow("different") << u"ana@example.com"_s << u"ana@example.org"_s << false;
        // Two empty strings are equal, but an account without an address must never count as
        // confirmed. The next row shows that this holds for blanks too.
        QTest::newRow("no address") << QString() << QString() << false;
        QTest::newRow("blank address") << u"  "_s << u" "_s << false;
        QTest::newRow("partial") << u"ana@example.com"_s << u"ana@"_s << false;
    }
    void emailMatching()
    {
        QFETCH(bool, matches);
        QFETCH(QString, account);
        QFETCH(QString, typed);
        QCOMPARE(emailMatches(account, typed), matches);
    }
};

// The guiless main creates only a QCoreApplication, so the test runs without a display. The moc
// output is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstSidebarTexts)
#include "tst_sidebar_texts.moc"

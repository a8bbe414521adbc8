// The settings drawer and its delete-account dialog in a real offscreen window: the status line
// and entries in demo mode and signed in, the log-out warning, the feedback fall-back to the
// clipboard, and the e-mail check and offline note of the delete dialog.
#include "qml/app/qml_types.h"
#include "qml/settings/sidebar_settings_view_model.h"
#include "recording_reminder_backend.h"
#include "sidebar_view_helpers.h"
#include "todo_controller_test_access.h"
#include "view_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using velkin::test::centerOf;
using velkin::test::clickItem;
using velkin::test::findVisualItem;

namespace {

// The alias is what lets C++ reach the drawer: an id is not visible outside its component, but
// root->property("drawer") is. The 900x800 root matches the size given to load(), so a point such
// as (890, 790) lies just inside the bottom right corner.
const QByteArray kDrawerQml = R"(
import QtQuick
import Velkin
Item {
    width: 900; height: 800
    property alias drawer: drawer
    UserSettingsDrawer { id: drawer }
}
)";

// One drawer in a window of its own, on a controller already in demo mode. A test sets the state
// it needs with signIn() and setPending(), calls open(), then reads items by objectName.
struct Drawer
{
    // reminders: the controller's notification backend instead of none.
    explicit Drawer(ReminderNotificationBackend *reminders = nullptr)
    {
        if (reminders) {
            fixture.controller = std::make_unique<TodoController>(ControllerServices {
                .clock = &fixture.clock, .timers = &fixture.clock, .reminderBackend = reminders});
            // The assignment above destroys the fixture's first controller, so instance must point
            // to the new one before load() builds the QML that uses it.
            TodoControllerForeign::instance = fixture.controller.get();
        }
        fixture.controller->enterDemoMode();
        root = fixture.load(kDrawerQml, QSize(900, 800));
        drawer = root ? root->property("drawer").value<QObject *>() : nullptr;
    }

    // Position runs from 0 (closed) to 1 (fully open). Waiting for 1 matters because clicks are
    // aimed at where an item is now, and items still move while the drawer slides in.
    void open()
    {
        QMetaObject::invokeMethod(drawer, "open");
        QTRY_VERIFY(drawer->property("position").toReal() == 1.0);
        fixture.settle();
    }
    // Takes the controller out of the constructor's demo state and notifies by itself. The address
    // may be empty, which the "no address" row of the delete dialog test uses.
    void signIn(const QString &email = u"Ana.Lee@Example.com"_s)
    {
        TodoControllerTestAccess::signInWithoutRepository(*fixture.controller,
                                                          AppUser(u"u1"_s, u"Ana Lee"_s, email));
        fixture.controller->notifyListeners();
        fixture.settle();
    }
    // Marks n different task ids as changed, so setPending(2) marks t0 and t1 and the status line
    // counts 2 pending. It does not notify: the caller does that once its whole state is set.
    void setPending(int n)
    {
        for (int i = 0; i < n; ++i)
            TodoControllerTestAccess::queue(*fixture.controller).markTaskDirty(u"t%1"_s.arg(i));
    }
    // Looks through the window's visual tree. text() uses the result unchecked, so it is only for
    // items that must exist at that point.
    QQuickItem *item(const QString &name) const { return findVisualItem(fixture.window(), name); }
    QString text(const QString &name) const { return item(name)->property("text").toString(); }
    QQuickWindow *window() const { return fixture.window(); }
    // Popups and dialogs of Qt Quick Controls are QObjects but not items, so they are looked up
    // among the drawer's object children. The result is null for one that has not been built yet.
    QObject *child(const QString &name) const { return drawer->findChild<QObject *>(name); }

    velkin::test::ViewFixture fixture;
    // Neither pointer owns its object, and both stay null if the QML fails to load.
    QObject *root = nullptr;
    QObject *drawer = nullptr;
};

} // namespace

class TstSettingsDrawer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The mail opener is static and outlives a test, while one test's lambda holds a reference to
    // its local list. Qt Test calls cleanup() after each test function and data row, failed ones
    // included, so that reference is dropped in time.
    void cleanup() { SettingsDrawerViewModel::setMailOpenerForTesting({}); }

    // The same tile serves for signing in and logging out, so its title tells the mode and its
    // objectName does not.
    void demoModeEntries()
    {
        Drawer d;
        QVERIFY(d.drawer);
        d.open();
        QCOMPARE(d.text(u"settings_status_text"_s), u"Offline Demo Mode"_s);
        QVERIFY(d.item(u"settings_logout_tile"_s));
        QCOMPARE(d.item(u"settings_logout_tile"_s)->property("title").toString(), u"Sign in with Google"_s);
        QVERIFY(!d.item(u"settings_delete_account_tile"_s)->isEnabled());
        QCOMPARE(d.text(u"settings_delete_account_tile_subtitle"_s),
                 u"Available when signed in with a cloud account"_s);
        QCOMPARE(d.text(u"settings_footer"_s), u"Velkin • velkin.app"_s);
    }

    // The drawer is opened once and stays open, so each new text has to arrive through the
    // controller's notification and not through rebuilding the drawer.
    void statusLineFollowsTheControllerWhileOpen()
    {
        Drawer d;
        d.open();
        d.signIn();
        QCOMPARE(d.text(u"settings_status_text"_s), u"Synced with Appwrite"_s);
        QCOMPARE(d.item(u"settings_logout_tile"_s)->property("title").toString(), u"Log out"_s);
        QVERIFY(d.item(u"settings_delete_account_tile"_s)->isEnabled());
        // The offline flag and the two changes are both set before the single notifyListeners()
        // below, so the line is read with both in place.
        TodoControllerTestAccess::setOffline(*d.fixture.controller, true);
        d.setPending(2);
        d.fixture.controller->notifyListeners();
        d.fixture.settle();
        QCOMPARE(d.text(u"settings_status_text"_s), u"Offline • 2 pending"_s);
    }

    // When the desktop cannot show notifications, one line under the status says so, while the
    // drawer is open, and goes once notifications work again.
    void reminderLineFollowsTheNotificationService()
    {
        // Declared before the drawer so that it is destroyed after it: the controller inside the
        // drawer's fixture keeps a pointer to this backend.
        RecordingReminderBackend reminders;
        Drawer d(&reminders);
        d.fixture.controller->startReminderWatcher();
        d.open();
        d.signIn();
        QQuickItem *line = d.item(u"settings_reminder_status_text"_s);
        // The line exists even while hidden, so the same pointer serves for all the visibility
        // checks below.
        QVERIFY(line);
        QVERIFY(!line->isVisible());

        reminders.setAvailable(false);
        d.fixture.settle();
        QVERIFY(line->isVisible());
        QCOMPARE(line->property("text").toString(),
                 u"Reminders can't be shown as notifications on this computer"_s);
        // The reminder line comes in addition to the sync status and does not replace it.
        QCOMPARE(d.text(u"settings_status_text"_s), u"Synced with Appwrite"_s);

        reminders.setAvailable(true);
        d.fixture.settle();
        QVERIFY(!line->isVisible());
    }

    // The noun must agree with the count: 1 gives "1 unsynced change", 2 gives "2 unsynced
    // changes".
    void logOutWarnsOfflineWithPendingChanges_data()
    {
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("noun");
        QTest::newRow("one") << 1 << u"change"_s;
        QTest::newRow("two") << 2 << u"changes"_s;
    }
    void logOutWarnsOfflineWithPendingChanges()
    {
        QFETCH(QString, noun);
        QFETCH(int, pending);
        Drawer d;
        d.signIn();
        TodoControllerTestAccess::setOffline(*d.fixture.controller, true);
        d.setPending(pending);
        d.fixture.controller->notifyListeners();
        d.open();
        clickItem(d.window(), d.item(u"settings_logout_tile"_s));
        QObject *dialog = d.child(u"logout_warning_dialog"_s);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), u"Log out with unsynced changes?"_s);
        // Each arg() fills the lowest marker left, so the count goes into %1 first and the noun
        // into %2.
        QCOMPARE(
            dialog->property("message").toString(),
            u"You have %1 unsynced %2 saved locally on this device. Logging out before reconnecting will "
            u"discard them."_s.arg(pending)
                .arg(noun));
        // Cancel keeps everything and the drawer stays open.
        clickItem(d.window(), d.item(u"logout_warning_dialog_cancel_btn"_s));
        // A popup's visible turns false only once its exit transition has ended, so this waits for
        // the dialog to be really gone. In the same way, opened is awaited before clicking inside
        // it, as it turns true only after the enter transition.
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(d.drawer->property("visible").toBool());
        QVERIFY(d.fixture.controller->hasCurrentUser());
        QCOMPARE(d.fixture.controller->pendingChangesCount(), pending);
    }

    // Has two pending changes like the "two" row above but stays online, so being offline is what
    // makes the difference.
    void onlineLogOutAsksNothing()
    {
        Drawer d;
        d.signIn();
        d.setPending(2);
        d.fixture.controller->notifyListeners();
        d.open();
        clickItem(d.window(), d.item(u"settings_logout_tile"_s));
        d.fixture.settle();
        // The warning is built the first time it is needed: here it never is.
        QObject *warning = d.child(u"logout_warning_dialog"_s);
        QVERIFY(!warning || !warning->property("visible").toBool());
        // The drawer closing proves that the tap was handled, so the missing warning is not just a
        // missed click.
        QTRY_VERIFY(!d.drawer->property("visible").toBool());
    }

    // The notice is built as the drawer closes, also when the drawer is out of the window by then.
    void feedbackFallsBackToTheClipboard_data()
    {
        QTest::addColumn<bool>("closedFirst");
        QTest::newRow("from the open drawer") << false;
        QTest::newRow("the drawer already closed") << true;
    }
    void feedbackFallsBackToTheClipboard()
    {
        QFETCH(bool, closedFirst);
        Drawer d;
        QStringList opened;
        // Returning false reports that no mail program could be opened, which is what starts the
        // fall-back. The address is recorded to show that opening was tried exactly once.
        SettingsDrawerViewModel::setMailOpenerForTesting([&opened](const QString &address, const QString &) {
            opened << address;
            return false;
        });
        // A known text beforehand proves that the address found later was put there by this test's
        // action.
        QGuiApplication::clipboard()->setText(u"before"_s);
        if (closedFirst) {
            // Here the drawer is never opened: its handler is called directly, so the notice has
            // to appear without an open drawer around it.
            QMetaObject::invokeMethod(d.drawer, "_handleSendFeedback");
        } else {
            d.open();
            clickItem(d.window(), d.item(u"settings_feedback_tile"_s));
        }
        QCOMPARE(opened, QStringList {u"feedback@velkin.app"_s});
        QCOMPARE(QGuiApplication::clipboard()->text(), u"feedback@velkin.app"_s);
        QObject *notice = d.child(u"settings_feedback_notice"_s);
        QTRY_VERIFY(notice->property("visible").toBool());
        QCOMPARE(notice->property("text").toString(), u"Feedback email copied: feedback@velkin.app"_s);
        QTRY_VERIFY(!d.drawer->property("visible").toBool());
    }

    void feedbackThatOpensCopiesNothing()
    {
        Drawer d;
        SettingsDrawerViewModel::setMailOpenerForTesting(
            [](const QString &, const QString &) { return true; });
        // This text must survive, since an opener that returns true leaves nothing to fall back
        // from.
        QGuiApplication::clipboard()->setText(u"before"_s);
        d.open();
        clickItem(d.window(), d.item(u"settings_feedback_tile"_s));
        QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
        // The notice is built when first shown.
        QObject *notice = d.child(u"settings_feedback_notice"_s);
        QVERIFY(!notice || !notice->property("visible").toBool());
    }

    void deleteDialogMatchesTheEmail_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("other case") << u"Ana.Lee@Example.com"_s << u"ana.lee@example.com"_s << true;
        QTest::newRow("blanks") << u"ana@example.com"_s << u"  ana@example.com  "_s << true;
        QTest::newRow("different") << u"ana@example.com"_s << u"ana@example.org"_s << false;
        QTest::newRow("no address") << QString() << u" "_s << false;
    }
    void deleteDialogMatchesTheEmail()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, account);
        QFETCH(QString, typed);
        Drawer d;
        d.signIn(account);
        d.open();
        clickItem(d.window(), d.item(u"settings_delete_account_tile"_s));
        QObject *dialog = d.child(u"delete_account_dialog"_s);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QQuickItem *field = d.item(u"delete_account_email_field"_s);
        // Typed keys go to whichever item has focus, so typing has to wait until the field has it.
        QTRY_VERIFY(field->hasActiveFocus());
        QQuickItem *confirm = d.item(u"confirm_delete_account_btn"_s);
        // Checked before typing, so that a button enabled later is due to the typed text.
        QVERIFY(!confirm->isEnabled());
        velkin::test::typeText(d.window(), typed);
        QCOMPARE(confirm->isEnabled(), enabled);
        QCOMPARE(d.text(u"delete_account_email_label"_s), account);
        QCOMPARE(d.text(u"delete_account_email_field_label"_s), u"Confirm email address"_s);
        // A tap outside never closes it.
        QTest::mouseClick(d.window(), Qt::LeftButton, {}, QPoint(890, 790));
        d.fixture.settle();
        QVERIFY(dialog->property("visible").toBool());
        clickItem(d.window(), d.item(u"cancel_delete_account_btn"_s));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(d.fixture.controller->hasCurrentUser());
    }

    // Offline the tile still opens the dialog, but the note is shown and both the field and the
    // confirm button are disabled, so no typed address can lead to a deletion.
    void deleteDialogOfflineNote()
    {
        Drawer d;
        d.signIn(u"ana@example.com"_s);
        TodoControllerTestAccess::setOffline(*d.fixture.controller, true);
        d.fixture.controller->notifyListeners();
        d.open();
        clickItem(d.window(), d.item(u"settings_delete_account_tile"_s));
        QObject *dialog = d.child(u"delete_account_dialog"_s);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(d.item(u"delete_account_offline_note"_s)->isVisible());
        QVERIFY(!d.item(u"delete_account_email_field"_s)->isEnabled());
        QVERIFY(!d.item(u"confirm_delete_account_btn"_s)->isEnabled());
    }

    // Only for scripts/screenshots.sh, which sets the folder to write to.
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("VELKIN_SCREENSHOT_DIR");
        // Without the folder the test counts as skipped, so an ordinary run writes no pictures.
        if (dir.isEmpty())
            QSKIP("VELKIN_SCREENSHOT_DIR not set");
        Drawer d;
        d.signIn(u"ana.lee@example.com"_s);
        d.open();
        QTest::qWait(300);
        // save() returns false if the picture cannot be written, for example when the folder does
        // not exist, and that fails the test.
        QVERIFY(d.window()->grabWindow().save(dir + u"/settings_drawer.png"_s));
        clickItem(d.window(), d.item(u"settings_delete_account_tile"_s));
        QObject *dialog = d.child(u"delete_account_dialog"_s);
        QTRY_VERIFY(dialog->property("opened").toBool());
        // Only part of the address is typed, so the picture shows the dialog with its confirm
        // button still disabled.
        velkin::test::typeText(d.window(), u"ana.lee@"_s);
        QTest::qWait(300);
        QVERIFY(d.window()->grabWindow().save(dir + u"/delete_account_dialog.png"_s));
    }
};

QTEST_MAIN(TstSettingsDrawer)
#include "tst_settings_drawer.moc"

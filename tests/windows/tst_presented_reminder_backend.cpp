// Reminder notifications over presenters (the Windows backend: toast, else balloon): which presenter
// is taken, scheduling on the injected clock, cancelling and clicks. The presenters here keep what
// they were asked to show; the Win32 ones are run under Wine by windows_app_under_wine.
#include "core/manual_clock.h"
#include "services/presented_reminder_notification_backend.h"
#include "support/await.h"

#include <QTest>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using velkin::test::awaitResult;

namespace {

// Each BoardPresenter of a test writes to this one record, so calls to different candidates end up
// in a single order. Tests read it here because the presenters themselves are handed to the
// backend.
struct Board
{
    QStringList opened; // names of the presenters that were opened, in order
    QStringList shown; // "name:id:title|body|payload"
    QStringList closed; // "name:id" or "name:all"
    // Filled by the presenter that opens successfully; a test may call it only after a choice has
    // succeeded.
    NotificationPresenter::Clicked click;
    bool refuseShow = false; // plays notifications turned off in the system
};

class BoardPresenter final : public NotificationPresenter
{
public:
    BoardPresenter(Board &board, QString name, bool available)
        : _board(board), _name(std::move(name)), _available(available)
    { }
    // The attempt is recorded before its outcome, so refused candidates count as opened too, while
    // the click callback is kept only on success.
    bool open(Clicked onClicked) override
    {
        _board.opened << _name;
        if (_available)
            _board.click = std::move(onClicked);
        return _available;
    }
    // A refused show leaves no entry, so the list holds just what went through.
    bool show(int id, const QString &title, const QString &body, const QString &payload) override
    {
        if (_board.refuseShow)
            return false;
        // Title, body and payload go into one arg call, which fills their places in a single pass;
        // a percent sign and digit in a title is then not taken for a placeholder.
        _board.shown << u"%1:%2:%3|%4|%5"_s.arg(_name).arg(id).arg(title, body, payload);
        return true;
    }
    // Recorded for any id, shown or not, which lets a test see that a close was asked for a
    // reminder that never appeared.
    void close(int id) override { _board.closed << u"%1:%2"_s.arg(_name).arg(id); }
    void closeAll() override { _board.closed << _name + u":all"_s; }

private:
    Board &_board;
    QString _name;
    bool _available;
};

} // namespace

class TestPresentedReminderBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void choosesFirstAvailablePresenter_data();
    void choosesFirstAvailablePresenter();
    void failedChoiceIsRetriedByNextOperation();
    void cancelBeforeInitialisationDoesNothing();
    void scheduledReminderShowsAtItsInstant();
    void schedulingIgnoresInstantNotInFuture_data();
    void schedulingIgnoresInstantNotInFuture();
    void cancelStopsScheduledAndClosesShown();
    void clickReportsTrimmedPayload_data();
    void clickReportsTrimmedPayload();
    void dueReminderIsShownOncePerInstant_data();
    void dueReminderIsShownOncePerInstant();
    void refusedShowIsReportedUntilOneGoesThrough();

private:
    // One candidate per character: 'y' opens, 'n' does not; named toast, balloon, third.
    std::unique_ptr<PresentedReminderNotificationBackend> makeBackend(const QString &availability);

    Board _board;
    // The backend gets references to this clock. Backends are local to their test, so they are
    // gone before init() replaces the clock.
    std::unique_ptr<ManualClock> _clock;
    // Candidates read this, so a test can make a service appear later.
    QString _availability;
};

// Qt Test runs this before each test function and again before each data row, so no calls or clock
// time carry over.
void TestPresentedReminderBackend::init()
{
    _board = {};
    // Tests count from 09:50 local time: 10:00 is ten minutes ahead and 10:15 is twenty-five.
    _clock = std::make_unique<ManualClock>(DateTime::fromLocal(2025, 3, 9, 9, 50));
}

// The string may have at most three characters, one for each name below; "ny" gives two
// candidates, a toast that refuses and a balloon that opens.
std::unique_ptr<PresentedReminderNotificationBackend>
TestPresentedReminderBackend::makeBackend(const QString &availability)
{
    _availability = availability;
    static const QStringList names {u"toast"_s, u"balloon"_s, u"third"_s};
    std::vector<NotificationPresenter::Factory> candidates;
    for (int i = 0; i < availability.size(); ++i) {
        // Availability is looked up when the factory runs, not when it is built. A test that
        // changes _availability afterwards must keep its length, since the index stays the same.
        candidates.emplace_back([this, i] {
            return std::make_unique<BoardPresenter>(_board, names.at(i), _availability.at(i) == u'y');
        });
    }
    // The same manual clock fills both clock arguments, so one advance() moves the time the
    // backend reads and the timers it set.
    return std::make_unique<PresentedReminderNotificationBackend>(std::move(candidates), *_clock, *_clock);
}

// Chosen is the candidate's index, or -1 when none opens. Opened lists the attempts up to the
// first success: "nny" tries all three and gives 2.
void TestPresentedReminderBackend::choosesFirstAvailablePresenter_data()
{
    QTest::addColumn<QString>("availability");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("toasts available") << u"yy"_s << 0 << QStringList {u"toast"_s};
    QTest::newRow("no toasts: balloon") << u"ny"_s << 1 << QStringList {u"toast"_s, u"balloon"_s};
    QTest::newRow("neither") << u"nn"_s << -1 << QStringList {u"toast"_s, u"balloon"_s};
    QTest::newRow("only the last") << u"nny"_s << 2 << QStringList {u"toast"_s, u"balloon"_s, u"third"_s};
}

void TestPresentedReminderBackend::choosesFirstAvailablePresenter()
{
    QFETCH(QString, availability);
    QFETCH(int, chosen);
    QFETCH(QStringList, opened);
    auto backend = makeBackend(availability);
    // Initialising reports ok even when no presenter opens; the outcome is read from
    // chosenCandidate() and isInitialized().
    QVERIFY(awaitResult(backend->initialize()).ok());
    QCOMPARE(backend->chosenCandidate(), chosen);
    QCOMPARE(backend->isInitialized(), chosen >= 0);
    QCOMPARE(_board.opened, opened);
    // Once chosen, the choice stays: no presenter is opened again.
    QVERIFY(awaitResult(backend->showImmediate(u"Buy milk"_s, u"Reminder • Groceries"_s, 7, u"t1"_s)).ok());
    // Without a choice the show tries the whole list again: "nn" opens two at initialisation and
    // two more here, four in all. With "ny" the count stays at two.
    QCOMPARE(_board.opened.size(), chosen >= 0 ? opened.size() : opened.size() * 2);
    // Trying stops at the first success, so the last name opened is the chosen presenter.
    if (chosen >= 0)
        QCOMPARE(_board.shown, QStringList {_board.opened.last() + u":7:Buy milk|Reminder • Groceries|t1"_s});
    else
        QVERIFY(_board.shown.isEmpty());
}

void TestPresentedReminderBackend::failedChoiceIsRetriedByNextOperation()
{
    auto backend = makeBackend(u"nn"_s);
    QStringList taps;
    QVERIFY(awaitResult(backend->initialize([&taps](const QString &p) { taps << p; })).ok());
    QVERIFY(!backend->isInitialized());
    // Still two characters, as the existing factories index into it. The next attempt starts again
    // from the toast, which refuses, and then takes the balloon, index 1.
    _availability = u"ny"_s; // the notification area came up
    QVERIFY(awaitResult(backend->showImmediate(u"Call Ana"_s, u"Reminder • Tasks"_s, 3, u"t3"_s)).ok());
    QCOMPARE(backend->chosenCandidate(), 1);
    QCOMPARE(_board.shown, QStringList {u"balloon:3:Call Ana|Reminder • Tasks|t3"_s});
    // The callback given to the failed initialisation still receives clicks.
    _board.click(u"t3"_s);
    QCOMPARE(taps, QStringList {u"t3"_s});
}

// Showing picks a presenter on demand, but cancelling must not: there is nothing to close, and
// opening one would have a visible effect for no reason.
void TestPresentedReminderBackend::cancelBeforeInitialisationDoesNothing()
{
    auto backend = makeBackend(u"yy"_s);
    QVERIFY(awaitResult(backend->cancel(5)).ok());
    QVERIFY(awaitResult(backend->cancelAll()).ok());
    QVERIFY(!backend->isInitialized());
    QVERIFY(_board.opened.isEmpty());
    QVERIFY(_board.closed.isEmpty());
}

void TestPresentedReminderBackend::scheduledReminderShowsAtItsInstant()
{
    // No initialize() call is made here; the backend has to pick the balloon by itself before the
    // reminder is due to show.
    auto backend = makeBackend(u"ny"_s);
    const DateTime when = DateTime::fromLocal(2025, 3, 9, 10, 15);
    QVERIFY(awaitResult(backend->schedule(u"Water plants"_s, u"Reminder • Home"_s, 9, when, u"t9"_s)).ok());
    QCOMPARE(backend->scheduledCount(), 1);
    // 09:50 plus 24:59 is 10:14:59, one second early, so nothing may have been shown yet.
    _clock->advance(std::chrono::duration_cast<std::chrono::microseconds>(24min + 59s));
    QVERIFY(_board.shown.isEmpty());
    // At exactly 10:15:00 the reminder is due; it does not wait for a later tick. Firing also
    // removes it from the scheduled count.
    _clock->advance(1s);
    QCOMPARE(_board.shown, QStringList {u"balloon:9:Water plants|Reminder • Home|t9"_s});
    QCOMPARE(backend->scheduledCount(), 0);
}

void TestPresentedReminderBackend::schedulingIgnoresInstantNotInFuture_data()
{
    // The offset is taken from the clock's present time. Zero is the boundary: an instant equal to
    // now is not in the future.
    QTest::addColumn<qint64>("offsetSeconds");
    QTest::newRow("now") << qint64(0);
    QTest::newRow("a minute ago") << qint64(-60);
}

void TestPresentedReminderBackend::schedulingIgnoresInstantNotInFuture()
{
    QFETCH(qint64, offsetSeconds);
    auto backend = makeBackend(u"y"_s);
    const DateTime when = _clock->now().addMicros(offsetSeconds * DateTime::kMicrosPerSecond);
    // The call still succeeds; ignoring a past instant is not an error for the caller.
    QVERIFY(awaitResult(backend->schedule(u"Late"_s, u"Reminder • Tasks"_s, 1, when, u"t1"_s)).ok());
    QCOMPARE(backend->scheduledCount(), 0);
    // An hour passes to prove that no timer was left behind, which the count alone would not show.
    _clock->advance(1h);
    QVERIFY(_board.shown.isEmpty());
}

// A and B share an instant and differ by id, so cancelling 1 must leave 2 running. C then checks
// that cancelAll() stops a reminder that is still waiting.
void TestPresentedReminderBackend::cancelStopsScheduledAndClosesShown()
{
    auto backend = makeBackend(u"y"_s);
    const DateTime soon = _clock->now().addMicros(60 * DateTime::kMicrosPerSecond);
    QVERIFY(awaitResult(backend->schedule(u"A"_s, u"Reminder • Tasks"_s, 1, soon, u"t1"_s)).ok());
    QVERIFY(awaitResult(backend->schedule(u"B"_s, u"Reminder • Tasks"_s, 2, soon, u"t2"_s)).ok());
    QVERIFY(awaitResult(backend->cancel(1)).ok());
    // Two minutes is past the shared instant at 60 seconds, so only the cancelled reminder can be
    // absent.
    _clock->advance(2min);
    QCOMPARE(_board.shown, QStringList {u"toast:2:B|Reminder • Tasks|t2"_s});
    QVERIFY(awaitResult(backend->schedule(u"C"_s, u"Reminder • Tasks"_s, 3,
                                          _clock->now().addMicros(DateTime::kMicrosPerSecond), u"t3"_s))
                .ok());
    QVERIFY(awaitResult(backend->cancelAll()).ok());
    _clock->advance(1min);
    QCOMPARE(_board.shown.size(), 1);
    // Reminder 1 was never shown, yet its close reaches the presenter: cancel() both drops the
    // timer and closes. The extra parentheses keep the macro from splitting the list at its comma.
    QCOMPARE(_board.closed, (QStringList {u"toast:1"_s, u"toast:all"_s}));
}

// Whitespace is cut from both ends before the callback sees the payload. When nothing remains, the
// callback is not called at all, rather than called with an empty string.
void TestPresentedReminderBackend::clickReportsTrimmedPayload_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QStringList>("taps");
    QTest::newRow("task id") << u"t1"_s << QStringList {u"t1"_s};
    QTest::newRow("surrounded by spaces") << u"  t1 \n"_s << QStringList {u"t1"_s};
    QTest::newRow("blank") << u"   "_s << QStringList {};
    QTest::newRow("empty") << QString() << QStringList {};
}

void TestPresentedReminderBackend::clickReportsTrimmedPayload()
{
    QFETCH(QString, payload);
    QFETCH(QStringList, taps);
    auto backend = makeBackend(u"y"_s);
    QStringList got;
    QVERIFY(awaitResult(backend->initialize([&got](const QString &p) { got << p; })).ok());
    _board.click(payload);
    QCOMPARE(got, taps);
}

void TestPresentedReminderBackend::dueReminderIsShownOncePerInstant_data()
{
    QTest::addColumn<bool>("timerFirst");
    QTest::addColumn<int>("laterInstantMinutes"); // a second showDue this much later; 0: none
    QTest::addColumn<int>("expectedShown");
    QTest::newRow("scheduled copy, then the in-app check") << true << 0 << 1;
    QTest::newRow("in-app check, then the minute passes") << false << 0 << 1;
    QTest::newRow("a moved reminder shows again") << true << 15 << 2;
}

// A reminder can come due twice, by the backend's own timer and by showDue(). Both orders must
// give one notification for the same id and instant.
void TestPresentedReminderBackend::dueReminderIsShownOncePerInstant()
{
    QFETCH(bool, timerFirst);
    QFETCH(int, laterInstantMinutes);
    QFETCH(int, expectedShown);
    auto backend = makeBackend(u"y"_s);
    const DateTime when = DateTime::fromLocal(2025, 3, 9, 10, 0);
    QVERIFY(awaitResult(backend->schedule(u"Call"_s, u"Reminder • Tasks"_s, 4, when, u"t4"_s)).ok());
    if (timerFirst) {
        // Reaches 10:00 exactly, so the timer shows the reminder first and showDue() for the same
        // instant must add nothing.
        _clock->advance(std::chrono::microseconds(std::chrono::minutes(10)));
        QVERIFY(awaitResult(backend->showDue(u"Call"_s, u"Reminder • Tasks"_s, 4, when, u"t4"_s)).ok());
    } else {
        // At 09:59:59 showDue() shows the reminder one second before its timer. Moving on to
        // 10:00:01 passes the timer's instant, which must not show it again.
        _clock->advance(std::chrono::microseconds(std::chrono::minutes(10) - std::chrono::seconds(1)));
        QVERIFY(awaitResult(backend->showDue(u"Call"_s, u"Reminder • Tasks"_s, 4, when, u"t4"_s)).ok());
        _clock->advance(std::chrono::microseconds(std::chrono::seconds(2)));
    }
    if (laterInstantMinutes > 0) {
        // Fifteen minutes is 900,000,000 microseconds, giving 10:15. The id is the same but the
        // instant differs, so it counts as a new reminder and shows at once.
        const DateTime later = when.addMicros(qint64(laterInstantMinutes) * 60'000'000);
        QVERIFY(awaitResult(backend->showDue(u"Call"_s, u"Reminder • Tasks"_s, 4, later, u"t4"_s)).ok());
    }
    QCOMPARE(_board.shown.size(), expectedShown);
    QCOMPARE(backend->scheduledCount(), 0);
}

void TestPresentedReminderBackend::refusedShowIsReportedUntilOneGoesThrough()
{
    auto backend = makeBackend(u"y"_s);
    int changes = 0;
    backend->setAvailabilityCallback([&changes] { ++changes; });
    QVERIFY(awaitResult(backend->initialize()).ok());
    QVERIFY(backend->canShowNotifications());
    _board.refuseShow = true;
    // A refused show is still an ok result; the refusal is visible through canShowNotifications()
    // and the callback.
    QVERIFY(awaitResult(backend->showImmediate(u"A"_s, u"Reminder • Tasks"_s, 1, u"t1"_s)).ok());
    QVERIFY(!backend->canShowNotifications());
    // One change so far means that the successful initialisation did not call the callback; it
    // reports changes of state, here from able to unable and later back again.
    QCOMPARE(changes, 1);
    _board.refuseShow = false;
    QVERIFY(awaitResult(backend->showImmediate(u"B"_s, u"Reminder • Tasks"_s, 2, u"t2"_s)).ok());
    QVERIFY(backend->canShowNotifications());
    QCOMPARE(changes, 2);

    // No presenter opens at all: reported as well.
    auto none = makeBackend(u"n"_s);
    QVERIFY(awaitResult(none->initialize()).ok());
    QVERIFY(!none->canShowNotifications());
}

QTEST_GUILESS_MAIN(TestPresentedReminderBackend)
#include "tst_presented_reminder_backend.moc"

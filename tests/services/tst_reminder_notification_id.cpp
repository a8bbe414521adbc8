// The notification id of a task: FNV-1a over UTF-16 code units, kept to 31 bits.
#include "services/reminder_notification_id.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestReminderNotificationId : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownIds_data();
    void knownIds();
};

void TestReminderNotificationId::knownIds_data()
{
    QTest::addColumn<QString>("taskId");
    QTest::addColumn<int>("expected");
    // Values from an independent reference implementation of the same hash.
    QTest::newRow("abc") << u"abc"_s << 440920331;
    QTest::newRow("one character") << u"a"_s << 1678518572;
    QTest::newRow("typical row id") << u"6612f3a9c0de1b2a3f45"_s << 620887823;
    // Code units, not UTF-8 bytes: one unit for Ü, two (a surrogate pair) for the emoji.
    QTest::newRow("non-ASCII") << u"Ü"_s << 1493913179;
    QTest::newRow("surrogate pair") << u"😀"_s << 1261552824;
    // No code unit to mask after, yet still within 31 bits.
    QTest::newRow("empty") << QString() << 18652613;
}

void TestReminderNotificationId::knownIds()
{
    QFETCH(QString, taskId);
    QFETCH(int, expected);
    const int id = notificationIdForTask(taskId);
    QCOMPARE(id, expected);
    QVERIFY(id >= 1);
}

QTEST_APPLESS_MAIN(TestReminderNotificationId)
#include "tst_reminder_notification_id.moc"

// The app as a separate process with a refused backend override: it does not start (no window,
// no request to any backend), says on standard error which variable is wrong, and ends with
// its own exit code.
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class TstAppStartupConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusedOverrideStopsTheApp_data();
    void refusedOverrideStopsTheApp();
};

void TstAppStartupConfig::refusedOverrideStopsTheApp_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addRow("endpoint over plain http to a remote host")
        << u"VELKIN_APPWRITE_ENDPOINT"_s << u"http://appwrite.example.org/v1"_s;
    QTest::addRow("endpoint without /v1") << u"VELKIN_APPWRITE_ENDPOINT"_s << u"http://127.0.0.1:8080/"_s;
    QTest::addRow("project with a slash") << u"VELKIN_APPWRITE_PROJECT"_s << u"abc/def"_s;
    QTest::addRow("empty project") << u"VELKIN_APPWRITE_PROJECT"_s << QString();
}

void TstAppStartupConfig::refusedOverrideStopsTheApp()
{
    QFETCH(QString, variable);
    QFETCH(QString, value);

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"VELKIN_APPWRITE_ENDPOINT"_s);
    env.remove(u"VELKIN_APPWRITE_PROJECT"_s);
    env.insert(variable, value);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(VELKIN_TEST_APP_PATH), {});
    QVERIFY(app.waitForStarted());
    app.closeWriteChannel();
    QVERIFY(app.waitForFinished(60000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 2);
    const QString errors = QString::fromLocal8Bit(app.readAllStandardError());
    QVERIFY2(errors.contains(variable + u" is refused"_s), qPrintable(errors));
}

QTEST_GUILESS_MAIN(TstAppStartupConfig)
#include "tst_app_startup_config.moc"

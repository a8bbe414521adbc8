// The renderer choice: the rule as a table, and on a real Xvfb display (no direct rendering) the
// probe's answer and the renderer every window then gets. The test runs its own Xvfb and connects
// to it as an ordinary X client, so main() starts the server before the application.
#include "qml/app/renderer_choice.h"
#include "qml/app/x11/x11_direct_rendering.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <cstdio>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;
using velkin::RendererSituation;

namespace {

// The display number of the test's Xvfb, as ":N".
QString testDisplay;

} // namespace

class TstRendererChoice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rule_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("chosenByEnvironment");
        QTest::addColumn<int>("directRendering"); // -1 unknown, 0 no, 1 yes
        QTest::addColumn<bool>("software");
        QTest::newRow("X without direct rendering") << u"xcb"_s << false << 0 << true;
        QTest::newRow("X with a GPU") << u"xcb"_s << false << 1 << false;
        QTest::newRow("X, probe failed") << u"xcb"_s << false << -1 << false;
        QTest::newRow("X, the user chose") << u"xcb"_s << true << 0 << false;
        QTest::newRow("Wayland") << u"wayland"_s << false << -1 << false;
        QTest::newRow("Windows") << u"windows"_s << false << -1 << false;
    }

    void rule()
    {
        QFETCH(QString, platform);
        QFETCH(bool, chosenByEnvironment);
        QFETCH(int, directRendering);
        QFETCH(bool, software);
        RendererSituation situation {platform, chosenByEnvironment,
                                     directRendering < 0 ? std::nullopt
                                                         : std::optional<bool>(directRendering == 1)};
        QCOMPARE(velkin::prefersSoftwareRenderer(situation), software);
    }

    void probeOfXvfbAndOfABrokenConnection()
    {
        xcb_connection_t *connection = xcb_connect(testDisplay.toLatin1().constData(), nullptr);
        QCOMPARE(velkin::x11HasDirectRendering(connection), std::optional<bool>(false));
        xcb_disconnect(connection);

        xcb_connection_t *broken = xcb_connect(":9999", nullptr);
        QVERIFY(xcb_connection_has_error(broken));
        QCOMPARE(velkin::x11HasDirectRendering(broken), std::nullopt);
        xcb_disconnect(broken);
        QCOMPARE(velkin::x11HasDirectRendering(nullptr), std::nullopt);
    }

    void windowsOnXvfbDrawWithTheSoftwareRenderer()
    {
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
        velkin::chooseRenderer();
        QQuickWindow window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QTest::qWaitFor([&] { return window.rendererInterface() != nullptr; }));
        QCOMPARE(window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    }
};

int main(int argc, char *argv[])
{
    // -displayfd 1: Xvfb picks a free display and writes its number to standard output.
    QProcess xvfb;
    xvfb.start(u"Xvfb"_s,
               {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"640x480x24"_s, u"-nolisten"_s, u"tcp"_s});
    if (!xvfb.waitForStarted(10000) || !xvfb.waitForReadyRead(10000)) {
        std::fprintf(stderr, "tst_renderer_choice: Xvfb did not start\n");
        return 1;
    }
    testDisplay = u":"_s + QString::fromLatin1(xvfb.readLine().trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", testDisplay.toLatin1());
    qunsetenv("QT_QUICK_BACKEND");
    qunsetenv("QSG_RHI_BACKEND");
    int result = 0;
    {
        QGuiApplication app(argc, argv);
        TstRendererChoice test;
        result = QTest::qExec(&test, argc, argv);
    }
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return result;
}

#include "tst_renderer_choice.moc"

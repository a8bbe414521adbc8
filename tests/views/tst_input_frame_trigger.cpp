// The frame that answers a key press or a click is drawn once the input's work is done, without
// Qt's idle wait before an update request, on a real offscreen window.
#include "qml/app/input_frame_trigger.h"
#include "view_fixture.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;
using velkin::test::ViewFixture;

namespace {

// A field, a shortcut, a button and a key handler that answers later, each turning the swatch.
const QByteArray kScene = R"(
import QtQuick
import QtQuick.Controls
Item {
    id: root
    property int turns: 0
    function turn() { turns++; swatch.color = Qt.rgba((turns * 0.37) % 1, 0.5, 0.5, 1) }
    Rectangle { id: swatch; width: 200; height: 100; color: "gray" }
    Shortcut { sequence: "Ctrl+K"; onActivated: root.turn() }
    TextField {
        objectName: "field"; y: 120; width: 300
        onTextChanged: root.turn()
        Keys.onPressed: (event) => { if (event.key === Qt.Key_F2) Qt.callLater(root.turn) }
    }
    Button { objectName: "button"; y: 200; text: "Turn"; onClicked: root.turn() }
}
)";

// Draws whatever waits, so that a test starts with no update held back.
void drawWaitingFrames(QQuickWindow *window)
{
    for (int i = 0; i < 10 && InputFrameTrigger::serveWaitingUpdate(window); ++i)
        ;
}

} // namespace

class TestInputFrameTrigger : public QObject
{
    Q_OBJECT

private slots:
    void aWaitingUpdateIsDrawnAtOnceAndOnlyOnce()
    {
        ViewFixture fixture;
        QObject *root = fixture.load(kScene);
        QVERIFY(root);
        fixture.settle();
        QQuickWindow *window = fixture.window();
        drawWaitingFrames(window);
        int frames = 0;
        connect(window, &QQuickWindow::frameSwapped, this, [&frames] { ++frames; });

        QVERIFY(!InputFrameTrigger::serveWaitingUpdate(window));
        QCOMPARE(frames, 0);

        QMetaObject::invokeMethod(root, "turn");
        QVERIFY(InputFrameTrigger::serveWaitingUpdate(window));
        QCOMPARE(frames, 1);
        // The platform's own timer went with it: nothing is drawn twice.
        QVERIFY(!InputFrameTrigger::serveWaitingUpdate(window));
        QCOMPARE(frames, 1);
    }

    void theFrameAnsweringAnInputComesInTheNextPass_data()
    {
        QTest::addColumn<QString>("input");
        for (const char *input :
             {"letter", "shortcut", "click", "space bar on a button", "queued by the key"})
            QTest::newRow(input) << QString::fromLatin1(input);
    }

    void theFrameAnsweringAnInputComesInTheNextPass()
    {
        QFETCH(QString, input);
        ViewFixture fixture;
        QObject *root = fixture.load(kScene);
        QVERIFY(root);
        InputFrameTrigger trigger(*qGuiApp);
        QQuickItem *field = fixture.findItem(u"field"_s);
        QVERIFY(field);
        field->forceActiveFocus();
        fixture.settle();
        QQuickWindow *window = fixture.window();
        drawWaitingFrames(window);
        int frames = 0;
        int turnsDrawn = -1;
        connect(window, &QQuickWindow::frameSwapped, this, [&] {
            ++frames;
            turnsDrawn = root->property("turns").toInt();
        });
        const int turnsBefore = root->property("turns").toInt();

        if (input == u"letter") {
            QTest::keyClick(window, Qt::Key_A);
        } else if (input == u"shortcut") {
            QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
        } else if (input == u"click") {
            QQuickItem *button = fixture.findItem(u"button"_s);
            QVERIFY(button);
            QTest::mouseClick(window, Qt::LeftButton, {}, button->mapToScene(QPointF(10, 10)).toPoint());
        } else if (input == u"space bar on a button") {
            QQuickItem *button = fixture.findItem(u"button"_s);
            QVERIFY(button);
            button->forceActiveFocus();
            QTest::keyPress(window, Qt::Key_Space);
            QCoreApplication::processEvents();
            frames = 0;
            // The button clicks on the release.
            QTest::keyRelease(window, Qt::Key_Space);
        } else {
            QTest::keyClick(window, Qt::Key_F2);
        }
        // One pass of the event loop, no time allowed to pass: Qt alone would still be waiting.
        QCoreApplication::processEvents();

        QCOMPARE(root->property("turns").toInt(), turnsBefore + 1);
        QVERIFY(frames >= 1);
        QCOMPARE(turnsDrawn, turnsBefore + 1);
        QVERIFY(!InputFrameTrigger::serveWaitingUpdate(window));
    }
};

QTEST_MAIN(TestInputFrameTrigger)
#include "tst_input_frame_trigger.moc"

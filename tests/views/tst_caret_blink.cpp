// The caret of a focused text field stops blinking once input has rested and blinks again at the
// next input of any kind, in the app's style on a real offscreen window.
#include "qml/app/caret_blink_timeout.h"
#include "view_fixture.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QStyleHints>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using velkin::test::ViewFixture;

namespace {

// The caret item a Qt Quick text control made from its cursor delegate.
QQuickItem *caretOf(QQuickItem *field)
{
    for (QQuickItem *child : field->childItems()) {
        if (QByteArray(child->metaObject()->className()).contains("CursorDelegate"))
            return child;
    }
    return nullptr;
}

// Whether the caret's blink timer runs (the style's delegate blinks by a Timer of its own).
bool blinks(QQuickItem *caret)
{
    for (QObject *child : caret->children()) {
        if (QByteArray(child->metaObject()->className()).contains("Timer"))
            return child->property("running").toBool();
    }
    return false;
}

} // namespace

class TestCaretBlink : public QObject
{
    Q_OBJECT

private slots:
    void restingInputStopsTheBlinkAndAnyInputRestartsIt_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("input");
        const QStringList controls {u"TextField"_s, u"TextArea"_s};
        for (const QString &control : controls) {
            for (const char *input : {"letter", "shortcut", "click", "wheel"})
                QTest::addRow("%s, %s", qPrintable(control), input) << control << QString::fromLatin1(input);
        }
    }

    void restingInputStopsTheBlinkAndAnyInputRestartsIt()
    {
        QFETCH(QString, control);
        QFETCH(QString, input);
        ViewFixture fixture;
        const QByteArray qml = "import QtQuick\nimport QtQuick.Controls\nItem {\n"
                               "  property int shortcutHits: 0\n"
                               "  Shortcut { sequence: \"Ctrl+K\"; onActivated: shortcutHits++ }\n  "
            + control.toLatin1() + " { objectName: \"field\"; width: 300; height: 120; focus: true }\n}\n";
        QObject *root = fixture.load(qml);
        QVERIFY(root);
        const int platformFlashTime = QGuiApplication::styleHints()->cursorFlashTime();
        QVERIFY(platformFlashTime > 0);
        CaretBlinkTimeout caretBlink(*qGuiApp, fixture.clock);
        QQuickItem *field = fixture.findItem(u"field"_s);
        QVERIFY(field);
        field->forceActiveFocus();
        fixture.settle();
        QQuickItem *caret = caretOf(field);
        QVERIFY(caret);
        QVERIFY(caret->isVisible());
        QVERIFY(blinks(caret));

        // Blinks until the rest is over, to the millisecond, then stands still.
        const auto restsUntilStill = [&] {
            fixture.clock.advance(CaretBlinkTimeout::kDefaultRest - 1ms);
            fixture.settle();
            const bool blinkedThroughTheRest = blinks(caret);
            fixture.clock.advance(1ms);
            fixture.settle();
            return blinkedThroughTheRest && !blinks(caret);
        };
        QVERIFY(restsUntilStill());
        // Standing still means shown, not hidden.
        QVERIFY(caret->isVisible());
        QCOMPARE(caret->opacity(), 1.0);

        QQuickWindow *window = fixture.window();
        const QPoint inside = field->mapToScene(QPointF(20, 20)).toPoint();
        if (input == u"letter") {
            QTest::keyClick(window, Qt::Key_A);
            QVERIFY(field->property("text").toString().endsWith(u'a'));
        } else if (input == u"shortcut") {
            QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
            QCOMPARE(root->property("shortcutHits").toInt(), 1);
        } else if (input == u"click") {
            QTest::mouseClick(window, Qt::LeftButton, {}, inside);
        } else {
            QWheelEvent wheel(inside, window->mapToGlobal(inside), {}, {0, -120}, Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(window, &wheel);
        }
        fixture.settle();
        QVERIFY(blinks(caret));
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), platformFlashTime);

        // The rest counts again from that input.
        QVERIFY(restsUntilStill());
    }
};

QTEST_MAIN(TestCaretBlink)
#include "tst_caret_blink.moc"

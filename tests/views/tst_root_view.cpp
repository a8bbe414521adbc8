#include "view_fixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TstRootView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mainWindowOpensTitledAtItsDefaultSize()
    {
        velkin::test::ViewFixture fixture;
        QQuickWindow *window = fixture.loadMain();
        QVERIFY(window);
        QCOMPARE(window->title(), u"Velkin"_s);
        QCOMPARE(window->size(), QSize(1280, 720));
    }
};

QTEST_MAIN(TstRootView)
#include "tst_root_view.moc"

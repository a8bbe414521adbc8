// Web pages and mail drafts go out only in the expected forms; URLs are captured by handlers
// installed in place of the desktop's browser and mail program.
#include "services/external_link_service.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// Checks which strings ExternalLinkService turns into an opened URL and the exact form of that
// URL. initTestCase makes the capture slot Qt's handler for five schemes, so URLs opened through
// QDesktopServices land in _opened and start no program. Each data row pairs an input with the
// fully encoded URL expected; an empty expectation means the call must return false and leave
// _opened empty. init clears _opened before each row, so the size check counts that row's URLs
// alone.
class TestExternalLinkService : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // QDesktopServices calls this by name through the meta-object system, so it must stay a slot
    // taking one QUrl. QTest runs private slots as tests, which is why this one is public.
    void capture(const QUrl &url) { _opened.append(url); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init() { _opened.clear(); }

    void openHttpsUrl_data();
    void openHttpsUrl();
    void openMailto_data();
    void openMailto();

private:
    QList<QUrl> _opened;
    // Schemes the service must refuse are captured too: if one got through, it would show up in
    // _opened and not launch a program.
    const QStringList _schemes {u"https"_s, u"http"_s, u"file"_s, u"mailto"_s, u"ftp"_s};
};

void TestExternalLinkService::initTestCase()
{
    for (const QString &scheme : _schemes)
        QDesktopServices::setUrlHandler(scheme, this, "capture");
}

void TestExternalLinkService::cleanupTestCase()
{
    // The handlers name this object as their receiver, so they are removed before it is destroyed.
    for (const QString &scheme : _schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void TestExternalLinkService::openHttpsUrl_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened"); // empty: refused, nothing opened
    QTest::newRow("https") << u"https://velkin.app/privacy"_s << u"https://velkin.app/privacy"_s;
    // QUrl lower-cases the scheme while parsing, hence the lower-case result.
    QTest::newRow("scheme in upper case")
        << u"HTTPS://velkin.app/privacy"_s << u"https://velkin.app/privacy"_s;
    QTest::newRow("surrounding spaces")
        << u"  https://velkin.app/privacy\n"_s << u"https://velkin.app/privacy"_s;
    QTest::newRow("http") << u"http://velkin.app/privacy"_s << QString();
    QTest::newRow("file") << u"file:///etc/passwd"_s << QString();
    // The third slash ends an empty host; "/privacy" is the path.
    QTest::newRow("no host") << u"https:///privacy"_s << QString();
    // Without "//" the text after the colon is a path, so the scheme is right but there is no
    // host.
    QTest::newRow("no authority") << u"https:privacy"_s << QString();
    QTest::newRow("other scheme") << u"ftp://velkin.app/privacy"_s << QString();
    QTest::newRow("relative") << u"velkin.app/privacy"_s << QString();
    // The space falls in the host, where it makes the whole URL invalid.
    QTest::newRow("does not parse") << u"https://velkin app/privacy"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestExternalLinkService::openHttpsUrl()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);
    QCOMPARE(ExternalLinkService::openHttpsUrl(address), !opened.isEmpty());
    if (opened.isEmpty()) {
        QVERIFY(_opened.isEmpty());
    } else {
        QCOMPARE(_opened.size(), 1);
        QCOMPARE(_opened.first().toString(QUrl::FullyEncoded), opened);
    }
}

void TestExternalLinkService::openMailto_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("opened"); // empty: refused, nothing opened
    QTest::newRow("feedback") << u"feedback@velkin.app"_s << u"Velkin Feedback"_s
                              << u"mailto:feedback@velkin.app?subject=Velkin%20Feedback"_s;
    QTest::newRow("address trimmed") << u" feedback@velkin.app "_s << u"Hi"_s
                                     << u"mailto:feedback@velkin.app?subject=Hi"_s;
    // Left bare, "&" would start another field and "#" a fragment, cutting the subject short.
    QTest::newRow("query characters in subject")
        << u"feedback@velkin.app"_s << u"A&B=C+D?#%"_s
        << u"mailto:feedback@velkin.app?subject=A%26B%3DC%2BD%3F%23%25"_s;
    // In UTF-8 "ü" is C3 BC and "ß" is C3 9F, each byte escaped on its own.
    QTest::newRow("non-ASCII subject")
        << u"feedback@velkin.app"_s << u"Grüße"_s << u"mailto:feedback@velkin.app?subject=Gr%C3%BC%C3%9Fe"_s;
    // Stays one recipient: the "?" is part of the address, not the start of a query.
    QTest::newRow("query in address") << u"feedback@velkin.app?cc=x@y.z"_s << u"Hi"_s
                                      << u"mailto:feedback@velkin.app%3Fcc=x@y.z?subject=Hi"_s;
    QTest::newRow("no @") << u"feedback.velkin.app"_s << u"Hi"_s << QString();
    QTest::newRow("blank address") << u"   "_s << u"Hi"_s << QString();
}

void TestExternalLinkService::openMailto()
{
    QFETCH(QString, address);
    QFETCH(QString, subject);
    QFETCH(QString, opened);
    QCOMPARE(ExternalLinkService::openMailto(address, subject), !opened.isEmpty());
    if (opened.isEmpty()) {
        QVERIFY(_opened.isEmpty());
    } else {
        QCOMPARE(_opened.size(), 1);
        // FullyEncoded keeps the escapes visible; the default form would show %20 as a space.
        QCOMPARE(_opened.first().toString(QUrl::FullyEncoded), opened);
    }
}

QTEST_MAIN(TestExternalLinkService)
#include "tst_external_link_service.moc"

// Rules of the backend client that need no server: endpoint settings, the exception's text,
// permission and query texts, and query-string encoding.
#include "services/appwrite/appwrite_config.h"
#include "services/appwrite/appwrite_exception.h"
#include "services/appwrite/json_object.h"
#include "services/appwrite/permission.h"
#include "services/appwrite/query.h"
#include "services/appwrite/url_encoding.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace appwrite;

using OptionalText = std::optional<QString>;
// Qt Test carries table cells in QVariant, so the optional types are registered for addColumn and
// QFETCH to use.
Q_DECLARE_METATYPE(OptionalText)
Q_DECLARE_METATYPE(std::optional<int>)

class TstAppwriteValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the slots by name: it runs the _data slot first to fill the table, then calls
    // the slot without the suffix once for each row.
    void resolvesConfig_data();
    void resolvesConfig();
    void rendersException_data();
    void rendersException();
    void writesPermissionAndQueryTexts_data();
    void writesPermissionAndQueryTexts();
    void encodesQueryValues();
    void jsonCopiesDoNotShareEdits();
};

// A row gives the two overrides, the endpoint and project expected from them, and how many
// overrides are refused. Where errorCount is above 0, resolvesConfig does not read the expected
// values, since there is no config to compare them with.
void TstAppwriteValues::resolvesConfig_data()
{
    QTest::addColumn<OptionalText>("endpoint");
    QTest::addColumn<OptionalText>("project");
    QTest::addColumn<QString>("expectedEndpoint");
    QTest::addColumn<QString>("expectedProject");
    QTest::addColumn<int>("errorCount");

    const QString defEndpoint = QString::fromLatin1(AppwriteConfig::defaultEndpoint);
    const QString defProject = QString::fromLatin1(AppwriteConfig::defaultProjectId);
    // An empty optional means that no override was given and the default applies. An optional
    // holding an empty string is an override with a bad value, which the rows "empty endpoint" and
    // "empty project" expect to be refused.
    const OptionalText none;
    QTest::addRow("no overrides") << none << none << defEndpoint << defProject << 0;
    QTest::addRow("https endpoint") << OptionalText(u"https://appwrite.example.org/v1"_s) << none
                                    << u"https://appwrite.example.org/v1"_s << defProject << 0;
    QTest::addRow("https with port") << OptionalText(u"https://example.org:8443/api/v1"_s) << none
                                     << u"https://example.org:8443/api/v1"_s << defProject << 0;
    // Plain http is accepted for the local machine: localhost, addresses starting with 127 and the
    // IPv6 loopback. The rows after these refuse it for a remote name and even for a private
    // network address.
    QTest::addRow("http localhost") << OptionalText(u"http://localhost:8080/v1"_s) << none
                                    << u"http://localhost:8080/v1"_s << defProject << 0;
    QTest::addRow("http 127.0.0.1") << OptionalText(u"http://127.0.0.1:51234/v1"_s) << none
                                    << u"http://127.0.0.1:51234/v1"_s << defProject << 0;
    QTest::addRow("http 127.3.4.5") << OptionalText(u"http://127.3.4.5/v1"_s) << none
                                    << u"http://127.3.4.5/v1"_s << defProject << 0;
    QTest::addRow("http ::1") << OptionalText(u"http://[::1]:9000/v1"_s) << none << u"http://[::1]:9000/v1"_s
                              << defProject << 0;
    QTest::addRow("http to a remote host")
        << OptionalText(u"http://appwrite.example.org/v1"_s) << none << defEndpoint << defProject << 1;
    QTest::addRow("http to a LAN address")
        << OptionalText(u"http://192.168.1.10/v1"_s) << none << defEndpoint << defProject << 1;
    // The host has to be compared as a whole. A test for the prefix localhost would let this
    // remote name through over plain http.
    QTest::addRow("localhost lookalike")
        << OptionalText(u"http://localhost.example.org/v1"_s) << none << defEndpoint << defProject << 1;
    QTest::addRow("no /v1") << OptionalText(u"https://example.org/"_s) << none << defEndpoint << defProject
                            << 1;
    QTest::addRow("ftp scheme") << OptionalText(u"ftp://example.org/v1"_s) << none << defEndpoint
                                << defProject << 1;
    // Without a scheme QUrl parses the text as a relative path, so there is no host to connect to.
    QTest::addRow("not a URL") << OptionalText(u"example.org/v1"_s) << none << defEndpoint << defProject << 1;
    QTest::addRow("empty endpoint") << OptionalText(QString()) << none << defEndpoint << defProject << 1;
    QTest::addRow("credentials in URL")
        << OptionalText(u"https://user:pw@example.org/v1"_s) << none << defEndpoint << defProject << 1;
    QTest::addRow("query in URL") << OptionalText(u"https://example.org/v1?x=1"_s) << none << defEndpoint
                                  << defProject << 1;
    QTest::addRow("hex project") << none << OptionalText(u"0123456789abcdef0123"_s) << defEndpoint
                                 << u"0123456789abcdef0123"_s << 0;
    QTest::addRow("custom project id")
        << none << OptionalText(u"velkin-selfhosted"_s) << defEndpoint << u"velkin-selfhosted"_s << 0;
    QTest::addRow("project with space")
        << none << OptionalText(u"my project"_s) << defEndpoint << defProject << 1;
    QTest::addRow("project starting with dash")
        << none << OptionalText(u"-abc"_s) << defEndpoint << defProject << 1;
    // Appwrite ids have at most 36 characters, so 37 is the first length that must fail.
    QTest::addRow("project too long")
        << none << OptionalText(QString(37, u'a')) << defEndpoint << defProject << 1;
    QTest::addRow("empty project") << none << OptionalText(QString()) << defEndpoint << defProject << 1;
    // Both settings are checked even when the first one fails, so two errors are reported
    // together.
    QTest::addRow("both refused") << OptionalText(u"http://10.0.0.1/v1"_s) << OptionalText(u"a/b"_s)
                                  << defEndpoint << defProject << 2;
    // The good endpoint does not rescue the pair: one refused override is enough to leave config
    // empty.
    QTest::addRow("one good, one refused") << OptionalText(u"http://localhost/v1"_s) << OptionalText(u"a b"_s)
                                           << u"http://localhost/v1"_s << defProject << 1;
}

void TstAppwriteValues::resolvesConfig()
{
    QFETCH(OptionalText, endpoint);
    QFETCH(OptionalText, project);
    QFETCH(QString, expectedEndpoint);
    QFETCH(QString, expectedProject);
    QFETCH(int, errorCount);

    const ConfigResolution resolution = resolveAppwriteConfig(endpoint, project);
    QCOMPARE(resolution.errors.size(), errorCount);
    if (errorCount > 0) {
        // A refused override never falls back to the built-in backend.
        QVERIFY(!resolution.config);
    } else {
        QVERIFY(resolution.config);
        QCOMPARE(resolution.config->endpoint.toString(), expectedEndpoint);
        QCOMPARE(resolution.config->projectId, expectedProject);
    }
    // Each error must be a single line that opens with the VELKIN_APPWRITE_ prefix and says that
    // the program does not start. The row with user:pw@ in its URL is the one that puts the last
    // check to work.
    for (const QString &line : resolution.errors) {
        QVERIFY(!line.contains(u'\n'));
        QVERIFY(line.startsWith(u"VELKIN_APPWRITE_"_s));
        QVERIFY(line.contains(u"does not start"_s));
        QVERIFY(!line.contains(u"pw@"_s)); // a refused value is never echoed
    }
}

// The full form is the class name, the type, the message and the code in brackets. Without a type,
// that part and its comma go; without a code, 0 is printed; without a message, just the class name
// is left, even if type and code are set.
void TstAppwriteValues::rendersException_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("type");
    QTest::addColumn<std::optional<int>>("code");
    QTest::addColumn<QString>("text");

    QTest::addRow("type, message, 400")
        << u"Invalid `rowId` param"_s << u"general_argument_invalid"_s << std::optional<int>(400)
        << u"AppwriteException: general_argument_invalid, Invalid `rowId` param (400)"_s;
    QTest::addRow("no status") << u"Connection refused"_s << QString() << std::optional<int>()
                               << u"AppwriteException: Connection refused (0)"_s;
    QTest::addRow("no type, 500")
        << u"Invalid OAuth2 Response. Key and Secret not available."_s << QString() << std::optional<int>(500)
        << u"AppwriteException: Invalid OAuth2 Response. Key and Secret not available. (500)"_s;
    QTest::addRow("empty message") << QString() << u"general_unknown"_s << std::optional<int>(500)
                                   << u"AppwriteException"_s;
    QTest::addRow("nothing at all") << QString() << QString() << std::optional<int>()
                                    << u"AppwriteException"_s;
}

void TstAppwriteValues::rendersException()
{
    QFETCH(QString, message);
    QFETCH(QString, type);
    QFETCH(std::optional<int>, code);
    QFETCH(QString, text);

    const AppwriteException error(message, type, code);
    QCOMPARE(error.toString(), text);
    QCOMPARE(QString::fromUtf8(error.what()), text);
    // The 0 in the text is for display: code() must still return an empty optional when there was
    // no status.
    QCOMPARE(error.code(), code);
}

void TstAppwriteValues::writesPermissionAndQueryTexts_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    QTest::addRow("read user") << Permission::read(Role::user(u"u1"_s)) << u"read(\"user:u1\")"_s;
    QTest::addRow("update user") << Permission::update(Role::user(u"u1"_s)) << u"update(\"user:u1\")"_s;
    // The method is called remove, but the text must say delete, which is the word Appwrite uses.
    QTest::addRow("delete user") << Permission::remove(Role::user(u"u1"_s)) << u"delete(\"user:u1\")"_s;
    QTest::addRow("read verified") << Permission::read(Role::verifiedUser(u"u1"_s))
                                   << u"read(\"user:u1/verified\")"_s;
    QTest::addRow("verified via status") << Role::user(u"u1"_s, u"verified"_s) << u"user:u1/verified"_s;
    QTest::addRow("read any") << Permission::read(Role::any()) << u"read(\"any\")"_s;
    QTest::addRow("equal") << Query::equal(u"ownerId"_s, u"u1"_s)
                           << uR"({"method":"equal","attribute":"ownerId","values":["u1"]})"_s;
    QTest::addRow("equal escapes") << Query::equal(u"title"_s, u"a \"b\"\\"_s)
                                   << uR"({"method":"equal","attribute":"title","values":["a \"b\"\\"]})"_s;
    // The number stays a JSON number, still wrapped in a values array, and there is no attribute
    // key.
    QTest::addRow("limit") << Query::limit(500) << uR"({"method":"limit","values":[500]})"_s;
    QTest::addRow("cursorAfter") << Query::cursorAfter(u"r_42"_s)
                                 << uR"({"method":"cursorAfter","values":["r_42"]})"_s;
}

void TstAppwriteValues::writesPermissionAndQueryTexts()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TstAppwriteValues::encodesQueryValues()
{
    // Holds '+', ':', a space, '&' and '=', characters that can change meaning in a query string.
    // Left bare, the '&' would split the value and decodeQuery would return more than one
    // parameter.
    const QString value = u"2025-12-01T00:00:00.000+00:00 a&b=c"_s;
    const QByteArray encoded = encodeQuery({{u"queries[]"_s, value}});
    QVERIFY(!encoded.contains('+'));
    QVERIFY(encoded.startsWith("queries%5B%5D="));
    // A form-style decoder (the server's) gets the value back unchanged.
    const QList<QueryParameter> decoded = decodeQuery(encoded);
    QCOMPARE(decoded.size(), 1);
    QCOMPARE(decoded.first().first, u"queries[]"_s);
    QCOMPARE(decoded.first().second, value);
    // And a URL built from it keeps the encoding byte for byte.
    const QUrl url = withQuery(QUrl(u"http://localhost/v1/x"_s), {{u"q"_s, value}});
    // This is "+00:00" in escaped form. QUrl does not escape a '+' in a query by itself, so the
    // query has to reach it already encoded.
    QVERIFY(url.toEncoded().contains("%2B00%3A00"));
}

void TstAppwriteValues::jsonCopiesDoNotShareEdits()
{
    JsonObject original;
    original.insert(u"ownerId", u"u1"_s);
    JsonObject copy = original;
    // insert returns the object, so calls chain, and a key that is already there gets its value
    // replaced.
    copy.insert(u"ownerId", u"u2"_s).insert(u"done", true);
    QCOMPARE(original.string(u"ownerId"), std::optional<QString>(u"u1"_s));
    QCOMPARE(copy.string(u"ownerId"), std::optional<QString>(u"u2"_s));
    QVERIFY(!original.contains(u"done"));
    // Typed look-ups refuse the wrong type instead of converting.
    QCOMPARE(copy.string(u"done"), std::optional<QString>());
    QCOMPARE(copy.boolean(u"done"), std::optional<bool>(true));
    // ownerId comes first, so keys keep the order of insertion; a QJsonObject would sort them and
    // write done first. Replacing the value of ownerId must not move it to the end either.
    QCOMPARE(copy.toJson(), QByteArray(R"({"ownerId":"u2","done":true})"));
}

// Supplies main with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstAppwriteValues)
#include "tst_appwrite_values.moc"

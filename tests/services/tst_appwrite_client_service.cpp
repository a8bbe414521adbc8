// The process-wide client: one instance, configured from the environment, answering a ping.
#include "services/appwrite/appwrite_client.h"
#include "services/appwrite_client_service.h"
#include "support/await.h"
#include "support/dev_server.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velkin::test;

class TstAppwriteClientService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneConfiguredInstance();
};

void TstAppwriteClientService::oneConfiguredInstance()
{
    DevServerProcess server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // Both variables are set before the first call of instance(), because the configuration
    // compared below must come from this server and not from the surroundings of the test run.
    qputenv("VELKIN_APPWRITE_ENDPOINT", server.endpoint().toUtf8());
    qputenv("VELKIN_APPWRITE_PROJECT", server.projectId().toUtf8());

    AppwriteClientService &service = AppwriteClientService::instance();
    QCOMPARE(&AppwriteClientService::instance(), &service);
    QCOMPARE(service.client().config().endpoint, QUrl(server.endpoint()));
    QCOMPARE(service.client().config().projectId, server.projectId());

    const auto pong = awaitResult(service.ping());
    QVERIFY(pong.ok());
    const QJsonArray requests = server.requests();
    // Exactly one request means that neither creating the client nor reading its configuration
    // contacts the server; the ping is the sole traffic.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first()[u"path"_s].toString(), u"/v1/ping"_s);
    const QJsonObject headers = requests.first()[u"headers"_s].toObject();
    // HTTP header names ignore case while QJsonObject lookups do not, so the headers are searched
    // one by one. A single entry with the right name and project id is enough.
    bool projectHeader = false;
    for (auto it = headers.begin(); it != headers.end(); ++it)
        projectHeader |= it.key().compare(u"x-appwrite-project"_s, Qt::CaseInsensitive) == 0
            && it.value().toString() == server.projectId();
    QVERIFY(projectHeader);
}

QTEST_GUILESS_MAIN(TstAppwriteClientService)
#include "tst_appwrite_client_service.moc"

// A backend that misbehaves on purpose, served from a real socket on loopback: answers that
// declare or stream more than the client reads (framed, chunked without end, unframed without
// end), and row listings that ignore the cursor, never end, or never lose deleted rows. The
// client must fail each such call like a lost answer and stop paging instead of filling memory.
#include "core/manual_clock.h"
#include "services/appwrite/account.h"
#include "services/appwrite/appwrite_client.h"
#include "services/appwrite/appwrite_exception.h"
#include "services/appwrite/in_memory_session_store.h"
#include "services/appwrite/realtime.h"
#include "services/appwrite/tables_db.h"
#include "services/todo_repository.h"
#include "support/await.h"

#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velkin::test;

namespace {

constexpr qint64 kEndlessPiece = 64 * 1024;

class HostileServer : public QObject
{
public:
    enum class Mode {
        declaredHuge, // Content-Length far beyond the cap, then a body that keeps coming
        endlessChunked, // chunked transfer whose chunks never end
        endlessUnframed, // no length, no chunks: bytes until the connection closes
        repeatingPage, // every listing returns the same full page, whatever the cursor
        endlessPages, // every task listing returns a full page of rows never seen before
        ignoringDeletes, // deletes succeed, yet the rows stay in every listing
        hugeMessage, // a refusal whose message runs to 200,000 characters
    };

    explicit HostileServer(Mode mode) : _mode(mode)
    {
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool listen() { return _server.listen(QHostAddress::LocalHost, 0); }
    QUrl endpoint() const { return QUrl(u"http://127.0.0.1:%1/v1"_s.arg(_server.serverPort())); }

    // Listing requests per table, and body bytes handed to sockets for endless answers.
    QHash<QString, int> listings;
    int deletes = 0;
    qint64 endlessBytesWritten = 0;

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = _buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        _buffers.remove(socket);
        socket->disconnect(this);
        const QByteArray method = requestLine.value(0);
        const QByteArray path = requestLine.value(1).split('?').value(0);
        answer(socket, method, path);
    }

    static void send(QTcpSocket *socket, QByteArrayView status, const QByteArray &body)
    {
        socket->write("HTTP/1.1 " + status.toByteArray()
                      + "\r\nContent-Type: application/json\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    // Writes the head, then one more piece each time the last one left, until the peer goes.
    void sendEndless(QTcpSocket *socket, const QByteArray &head, bool chunked)
    {
        QPointer<QTcpSocket> guard(socket);
        auto more = [this, guard, chunked] {
            if (!guard || guard->state() != QAbstractSocket::ConnectedState || guard->bytesToWrite() > 0)
                return;
            const QByteArray piece(kEndlessPiece, 'x');
            if (chunked)
                guard->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
            else
                guard->write(piece);
            endlessBytesWritten += piece.size();
        };
        connect(socket, &QTcpSocket::bytesWritten, this, more);
        socket->write(head);
        more();
    }

    static QByteArray rowJson(const QString &id)
    {
        return u"{\"$id\":\"%1\",\"$permissions\":[\"read(\\\"user:u1\\\")\",\"update(\\\"user:u1\\\")\","
               "\"delete(\\\"user:u1\\\")\"],\"ownerId\":\"u1\",\"payload\":\"{}\"}"_s.arg(id)
                   .toUtf8();
    }

    static QByteArray rowList(int count, const std::function<QString(int)> &idOf)
    {
        QByteArrayList rows;
        for (int i = 0; i < count; ++i)
            rows << rowJson(idOf(i));
        return "{\"total\":" + QByteArray::number(count) + ",\"rows\":[" + rows.join(',') + "]}";
    }

    void answer(QTcpSocket *socket, const QByteArray &method, const QByteArray &path)
    {
        if (path == "/v1/account") {
            send(socket, "200 OK", R"({"$id":"u1","name":"Una","email":"una@example.org"})");
            return;
        }
        if (method == "DELETE") {
            ++deletes;
            socket->write("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        if (path == "/v1/ping") {
            switch (_mode) {
            case Mode::declaredHuge:
                sendEndless(
                    socket,
                    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 4294967296\r\n\r\n",
                    false);
                return;
            case Mode::endlessChunked:
                sendEndless(
                    socket,
                    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n",
                    true);
                return;
            case Mode::endlessUnframed:
                sendEndless(socket,
                            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n",
                            false);
                return;
            case Mode::hugeMessage:
                send(socket, "400 Bad Request",
                     "{\"message\":\"" + QByteArray(200'000, 'm')
                         + "\",\"code\":400,\"type\":\"general_argument_invalid\"}");
                return;
            default:
                send(socket, "200 OK", "Pong!");
                return;
            }
        }
        const QList<QByteArray> parts = path.split('/');
        const QString table = QString::fromUtf8(parts.value(5));
        const int request = ++listings[table];
        if (_mode == Mode::repeatingPage) {
            send(socket, "200 OK",
                 rowList(TodoRepository::fetchPageSize, [](int i) { return u"r%1"_s.arg(i); }));
        } else if (_mode == Mode::endlessPages && table == u"tasks"_s) {
            send(socket, "200 OK", rowList(TodoRepository::fetchPageSize, [request](int i) {
                     return u"p%1_%2"_s.arg(request).arg(i);
                 }));
        } else if (_mode == Mode::ignoringDeletes && table == u"tasks"_s) {
            send(socket, "200 OK",
                 rowList(TodoRepository::purgePageSize, [](int i) { return u"t%1"_s.arg(i); }));
        } else {
            send(socket, "200 OK", R"({"total":0,"rows":[]})");
        }
    }

    Mode _mode;
    QTcpServer _server;
    QHash<QTcpSocket *, QByteArray> _buffers;
};

struct Client
{
    explicit Client(const QUrl &endpoint)
        : client(appwrite::AppwriteConfig {endpoint, u"hostileproject"_s}, store, clock), account(client),
          tables(client), realtime(client), repository(tables, realtime, account, clock)
    { }

    ManualClock clock;
    appwrite::InMemorySessionStore store;
    appwrite::AppwriteClient client;
    appwrite::Account account;
    appwrite::TablesDB tables;
    appwrite::Realtime realtime;
    TodoRepository repository;
};

} // namespace

Q_DECLARE_METATYPE(HostileServer::Mode)

class TstHostileBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oversizedAnswersFailLikeALostAnswer_data();
    void oversizedAnswersFailLikeALostAnswer();
    void errorMessageIsCut();
    void listingThatIgnoresTheCursorStops();
    void listingThatNeverEndsStopsAtThePageBound();
    void purgeOfRowsThatNeverGoStops();
};

void TstHostileBackend::oversizedAnswersFailLikeALostAnswer_data()
{
    QTest::addColumn<HostileServer::Mode>("mode");
    QTest::addRow("declared 4 GB") << HostileServer::Mode::declaredHuge;
    QTest::addRow("endless chunked") << HostileServer::Mode::endlessChunked;
    QTest::addRow("endless without framing") << HostileServer::Mode::endlessUnframed;
}

void TstHostileBackend::oversizedAnswersFailLikeALostAnswer()
{
    QFETCH(HostileServer::Mode, mode);
    HostileServer server(mode);
    QVERIFY(server.listen());
    Client c(server.endpoint());

    const auto outcome = awaitResult(c.client.call("GET", u"/ping"_s));
    const auto error = outcome.errorAs<appwrite::AppwriteException>();
    QVERIFY(error);
    QCOMPARE(error->code(), std::nullopt); // counted like a lost network, so it is retried later
    QCOMPARE(
        error->message(),
        appwrite::AppwriteClient::answerTooLargeMessage(appwrite::AppwriteClient::defaultMaxAnswerBytes));
    // The client stopped reading near the bound: what the server could push is the bound plus
    // what the sockets buffer, not gigabytes.
    QVERIFY2(server.endlessBytesWritten < 4 * appwrite::AppwriteClient::defaultMaxAnswerBytes,
             qPrintable(QString::number(server.endlessBytesWritten)));
}

void TstHostileBackend::errorMessageIsCut()
{
    HostileServer server(HostileServer::Mode::hugeMessage);
    QVERIFY(server.listen());
    Client c(server.endpoint());

    const auto error = awaitResult(c.client.call("GET", u"/ping"_s)).errorAs<appwrite::AppwriteException>();
    QVERIFY(error);
    QCOMPARE(error->code(), std::optional<int>(400));
    QCOMPARE(error->type(), u"general_argument_invalid"_s);
    // Status lines show the message: it is cut; the body is kept for whoever needs it.
    QCOMPARE(error->message(), QString(appwrite::AppwriteClient::maxErrorMessageChars, u'm') + QChar(0x2026));
    QVERIFY(error->response().size() > 200'000);

    // The ping answer, shown to the user, is read only up to a small bound.
    const auto ping = awaitResult(c.client.ping()).errorAs<appwrite::AppwriteException>();
    QVERIFY(ping);
    QCOMPARE(ping->message(),
             appwrite::AppwriteClient::answerTooLargeMessage(appwrite::AppwriteClient::maxPingAnswerBytes));
}

void TstHostileBackend::listingThatIgnoresTheCursorStops()
{
    HostileServer server(HostileServer::Mode::repeatingPage);
    QVERIFY(server.listen());
    Client c(server.endpoint());

    const auto outcome = awaitResult(c.repository.fetchWorkspace(u"u1"_s));
    const auto error = outcome.errorAs<appwrite::AppwriteException>();
    QVERIFY(error);
    QCOMPARE(error->code(), std::nullopt);
    QVERIFY2(error->message().contains(u"already read"_s), qPrintable(error->message()));
    // One full page, then the same page again: the second brings nothing new and ends it.
    for (const QString &table : {u"groups"_s, u"lists"_s, u"tasks"_s, u"user_prefs"_s})
        QCOMPARE(server.listings.value(table), 2);
}

void TstHostileBackend::listingThatNeverEndsStopsAtThePageBound()
{
    HostileServer server(HostileServer::Mode::endlessPages);
    QVERIFY(server.listen());
    Client c(server.endpoint());

    const auto outcome = awaitResult(c.repository.fetchWorkspace(u"u1"_s));
    const auto error = outcome.errorAs<appwrite::AppwriteException>();
    QVERIFY(error);
    QVERIFY2(error->message().contains(u"more than %1 pages"_s.arg(TodoRepository::maxFetchPages)),
             qPrintable(error->message()));
    QCOMPARE(server.listings.value(u"tasks"_s), TodoRepository::maxFetchPages);
}

void TstHostileBackend::purgeOfRowsThatNeverGoStops()
{
    HostileServer server(HostileServer::Mode::ignoringDeletes);
    QVERIFY(server.listen());
    Client c(server.endpoint());

    const auto outcome = awaitResult(c.repository.purgeAllUserData(u"u1"_s));
    const auto error = outcome.errorAs<appwrite::AppwriteException>();
    QVERIFY(error);
    QVERIFY2(error->message().contains(u"already handled"_s), qPrintable(error->message()));
    QCOMPARE(server.listings.value(u"tasks"_s), 2);
    QCOMPARE(server.deletes, TodoRepository::purgePageSize);
}

QTEST_GUILESS_MAIN(TstHostileBackend)
#include "tst_hostile_backend.moc"

// Plays the system browser for the sign-in tests: opens an address and, unless told not to,
// follows every redirect over HTTP, keeping what the last page said. A local page (the sign-in's
// forwarding page) is read from disk and its forward followed, as a browser's refresh would.
#pragma once

#include "services/appwrite/account.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace velkin::test {

class StandInBrowser
{
public:
    explicit StandInBrowser(bool follow = true) : _follow(follow) { }

    appwrite::BrowserOpener opener()
    {
        return [this](const QUrl &url) {
            if (!available)
                return false;
            opened = url;
            if (url.isLocalFile()) {
                openedPage = url;
                QFile file(url.toLocalFile());
                pageText = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                pageMode = QFileInfo(file).permissions();
                pageDirectoryMode = QFileInfo(QFileInfo(file).absolutePath()).permissions();
                const QRegularExpression link(QStringLiteral("id=\"continue\" href=\"([^\"]*)\""));
                const QRegularExpressionMatch match = link.match(QString::fromUtf8(pageText));
                opened = QUrl(match.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&")),
                              QUrl::StrictMode);
            }
            if (_follow)
                visit(opened);
            return true;
        };
    }

    void visit(const QUrl &url)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = _network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            lastStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            lastPage = reply->readAll();
            finalUrl = reply->url();
            ++visits;
            reply->deleteLater();
        });
    }

    // The address the backend will redirect to (the success address handed over).
    QUrl successAddress() const
    {
        return QUrl(QUrlQuery(opened).queryItemValue(QStringLiteral("success"), QUrl::FullyDecoded));
    }

    // False plays a machine without a browser: opening fails.
    bool available = true;
    QUrl opened; // the address the browser went to (past a forwarding page)
    QUrl openedPage; // the local forwarding page it was handed, when there was one
    QByteArray pageText;
    QFile::Permissions pageMode;
    QFile::Permissions pageDirectoryMode;
    QUrl finalUrl;
    QByteArray lastPage;
    int lastStatus = 0;
    int visits = 0;

private:
    bool _follow;
    QNetworkAccessManager _network;
};

} // namespace velkin::test

// Plays the system browser for the sign-in tests: opens an address and, unless told not to,
// follows every redirect over HTTP, keeping what the last page said.
#pragma once

#include "services/appwrite/account.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>

namespace velkin::test {

class StandInBrowser
{
public:
    explicit StandInBrowser(bool follow = true) : _follow(follow) {}

    appwrite::BrowserOpener opener()
    {
        return [this](const QUrl &url) {
            if (!available)
                return false;
            opened = url;
            if (_follow)
                visit(url);
            return true;
        };
    }

    void visit(const QUrl &url)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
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
    QUrl opened;
    QUrl finalUrl;
    QByteArray lastPage;
    int lastStatus = 0;
    int visits = 0;

private:
    bool _follow;
    QNetworkAccessManager _network;
};

} // namespace velkin::test

#include "services/external_link_service.h"

#include <QDesktopServices>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Characters left as they are when a text is encoded as a URI component, beyond letters,
// digits and "-._~" (the same set as JavaScript's encodeURIComponent).
const QByteArray kComponentSafeMarks = "!*'()";

} // namespace

bool ExternalLinkService::openHttpsUrl(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    if (url.scheme().toLower() != u"https"_s || url.host().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

bool ExternalLinkService::openMailto(const QString &address, const QString &subject)
{
    const QString recipient = address.trimmed();
    if (recipient.isEmpty() || !recipient.contains(u'@'))
        return false;
    QUrl url;
    url.setScheme(u"mailto"_s);
    // Decoded mode: a "?" or "#" inside the address is encoded and stays part of the address.
    url.setPath(recipient, QUrl::DecodedMode);
    url.setQuery(u"subject="_s + QString::fromLatin1(QUrl::toPercentEncoding(subject, kComponentSafeMarks)),
                 QUrl::StrictMode);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

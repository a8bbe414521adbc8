// Opens web pages and e-mail drafts in the user's default applications. Refuses anything but
// an https address with a host and a mailto draft to an address, so a bad setting never
// hands the desktop a local file or an unencrypted page.
#pragma once

#include <QString>

class ExternalLinkService
{
public:
    // True when the page was handed to the default browser.
    static bool openHttpsUrl(const QString &address);
    // True when the draft was handed to the default mail application. The subject is sent
    // percent-encoded in the query ("Velkin Feedback" becomes subject=Velkin%20Feedback).
    static bool openMailto(const QString &address, const QString &subject);
};

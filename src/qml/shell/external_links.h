// The shell's small QML helpers: opening web pages through the link service and putting text on
// the clipboard (the privacy dialog, the sign-in screen and the sidebar share them).
#pragma once

#include "services/external_link_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QObject>
#include <QQmlEngine>

class ExternalLinks : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // True when the page was handed to the default browser.
    Q_INVOKABLE static bool openHttpsUrl(const QString &address)
    {
        return ExternalLinkService::openHttpsUrl(address);
    }
    Q_INVOKABLE static bool openMailto(const QString &address, const QString &subject)
    {
        return ExternalLinkService::openMailto(address, subject);
    }
    Q_INVOKABLE static void copyToClipboard(const QString &text)
    {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    }
};

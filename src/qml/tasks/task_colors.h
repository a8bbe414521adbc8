// The task views' fixed colours for QML, following the dark-mode switch of the theme: card and
// drag-feedback surfaces, the detail pane's background and boxes, and the overdue red.
#pragma once

#include "theme/app_theme.h"
#include "theme/palette.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

// Gives QML the task views' colours, choosing between dark and light values through dark() each
// time a getter runs, so nothing is cached. The theme is watched through a QPointer: with none
// set, or once it has been destroyed, dark() is false and the light values apply. Both a new theme
// and the current theme's own change signal end in the single changed signal, which makes bindings
// on the theme-dependent properties read again.
class TaskColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppTheme *theme READ theme WRITE setTheme NOTIFY changed)
    Q_PROPERTY(QColor cardSurface READ cardSurface NOTIFY changed)
    Q_PROPERTY(qreal cardSurfaceOpacity READ cardSurfaceOpacity NOTIFY changed)
    Q_PROPERTY(qreal selectedCardSurfaceOpacity READ selectedCardSurfaceOpacity NOTIFY changed)
    Q_PROPERTY(QColor cardBorder READ cardBorder NOTIFY changed)
    Q_PROPERTY(QColor dragFeedback READ dragFeedback NOTIFY changed)
    Q_PROPERTY(QColor detailBackground READ detailBackground NOTIFY changed)
    Q_PROPERTY(QColor detailBox READ detailBox NOTIFY changed)
    Q_PROPERTY(QColor detailBoxBorder READ detailBoxBorder NOTIFY changed)
    Q_PROPERTY(QColor overdue READ overdue CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)

public:
    using QObject::QObject;

    AppTheme *theme() const { return _theme; }
    void setTheme(AppTheme *theme)
    {
        if (_theme == theme)
            return;
        // Drops every connection from the old theme to this object; left in place, the replaced
        // theme would go on triggering changed here.
        if (_theme)
            disconnect(_theme, nullptr, this, nullptr);
        _theme = theme;
        if (_theme)
            connect(_theme, &AppTheme::changed, this, &TaskColors::changed);
        // Also emitted when the theme is set to null, since a dark theme going away turns the
        // colours back to light.
        Q_EMIT changed();
    }

    bool dark() const { return _theme && _theme->dark(); }
    QColor cardSurface() const
    {
        return QColor::fromRgba(dark() ? palette::tasks::cardSurfaceDark : palette::white);
    }
    qreal cardSurfaceOpacity() const { return dark() ? 0.88 : 0.92; }
    qreal selectedCardSurfaceOpacity() const { return dark() ? 0.96 : 0.98; }
    // Resting border of a card: white at 70 % (light) or 9 % (dark).
    QColor cardBorder() const
    {
        QColor c = QColor::fromRgba(palette::white);
        // The opacity goes into the colour's own alpha here, unlike the card surface, whose
        // opacity is a separate property. Dark: 0.09 * 255 = 22.95, rounded to 23.
        c.setAlpha(qRound((dark() ? 0.09 : 0.70) * 255));
        return c;
    }
    QColor dragFeedback() const
    {
        return QColor::fromRgba(dark() ? palette::tasks::dragFeedbackDark : palette::white);
    }
    QColor detailBackground() const
    {
        return QColor::fromRgba(dark() ? palette::tasks::detailBackgroundDark
                                       : palette::tasks::detailBackgroundLight);
    }
    QColor detailBox() const
    {
        return QColor::fromRgba(dark() ? palette::tasks::detailBoxDark : palette::tasks::detailBoxLight);
    }
    QColor detailBoxBorder() const
    {
        return QColor::fromRgba(dark() ? palette::tasks::detailBoxBorderDark
                                       : palette::tasks::detailBoxBorderLight);
    }
    // Independent of dark(), as is white(), which is what lets both properties be CONSTANT.
    static QColor overdue() { return QColor::fromRgba(palette::danger); }
    static QColor white() { return QColor::fromRgba(palette::white); }

Q_SIGNALS:
    void changed();

private:
    QPointer<AppTheme> _theme;
};

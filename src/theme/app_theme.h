// The theme as QML sees it: one object whose colour roles follow the dark-mode switch. The root
// sets `dark` from the user's preference; views and Material's primary/accent/background bind to
// the roles here and never spell a colour themselves.
#pragma once

#include "theme/theme_data.h"

#include <QColor>
#include <QObject>
#include <QString>

// The only state is the dark flag: each colour getter goes through current() to the light or dark
// theme at the time of the call, and changed() makes bindings call the getters again. A new colour
// role therefore needs a getter that reads current() and a property with NOTIFY changed.
class AppTheme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY changed)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
    Q_PROPERTY(QColor onTertiary READ onTertiary NOTIFY changed)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer NOTIFY changed)
    Q_PROPERTY(QColor error READ error NOTIFY changed)
    Q_PROPERTY(QColor onError READ onError NOTIFY changed)
    Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY changed)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor onBackground READ onBackground NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor outline READ outline NOTIFY changed)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY changed)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY changed)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY changed)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY changed)
    Q_PROPERTY(QColor onInverseSurface READ onInverseSurface NOTIFY changed)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY changed)
    Q_PROPERTY(QColor screenBackground READ screenBackground NOTIFY changed)
    Q_PROPERTY(QColor divider READ divider NOTIFY changed)
    Q_PROPERTY(QColor danger READ danger NOTIFY changed)
    Q_PROPERTY(QColor inputFill READ inputFill NOTIFY changed)
    Q_PROPERTY(QColor inputBorder READ inputBorder NOTIFY changed)
    Q_PROPERTY(QColor inputFocusBorder READ inputFocusBorder NOTIFY changed)
    // Material's accent: the scheme's primary.
    Q_PROPERTY(QColor accent READ primary NOTIFY changed)
    Q_PROPERTY(qreal inputRadius READ inputRadius CONSTANT)
    Q_PROPERTY(qreal inputBorderWidth READ inputBorderWidth CONSTANT)
    Q_PROPERTY(qreal inputFocusBorderWidth READ inputFocusBorderWidth CONSTANT)
    Q_PROPERTY(int inputPaddingHorizontal READ inputPaddingHorizontal CONSTANT)
    Q_PROPERTY(int inputPaddingVertical READ inputPaddingVertical CONSTANT)
    // Opacity of the state layer laid over a control in the role colour of its content.
    Q_PROPERTY(qreal hoverStateOpacity READ hoverStateOpacity CONSTANT)
    Q_PROPERTY(qreal pressedStateOpacity READ pressedStateOpacity CONSTANT)
    // Disabled controls: content and container drawn in onSurface at these fractions.
    Q_PROPERTY(qreal disabledContentOpacity READ disabledContentOpacity CONSTANT)
    Q_PROPERTY(qreal disabledContainerOpacity READ disabledContainerOpacity CONSTANT)

public:
    using QObject::QObject;

    bool dark() const { return _dark; }
    // Setting the value already held does nothing. A real change stores the flag before it emits
    // changed(), so handlers that read the colours get the new theme.
    void setDark(bool dark);
    // Looks at the flag on every call and caches nothing. Fetch it again after changed(): a
    // reference kept from before the switch still leads to the earlier theme's values.
    const ThemeData &current() const;

    // fromRgba() keeps the alpha byte of the stored value, which the QColor(QRgb) constructor
    // would drop: 0x80FF0000 stays half transparent instead of turning opaque red. The accent
    // property reads this getter too, so a change here also changes accent.
    QColor primary() const { return QColor::fromRgba(current().scheme.primary); }
    // An on... role is the colour for text and icons drawn over the role it names, so the two have
    // to be changed as a pair to stay readable.
    QColor onPrimary() const { return QColor::fromRgba(current().scheme.onPrimary); }
    QColor primaryContainer() const { return QColor::fromRgba(current().scheme.primaryContainer); }
    QColor onPrimaryContainer() const { return QColor::fromRgba(current().scheme.onPrimaryContainer); }
    QColor secondary() const { return QColor::fromRgba(current().scheme.secondary); }
    QColor onSecondary() const { return QColor::fromRgba(current().scheme.onSecondary); }
    QColor secondaryContainer() const { return QColor::fromRgba(current().scheme.secondaryContainer); }
    QColor onSecondaryContainer() const { return QColor::fromRgba(current().scheme.onSecondaryContainer); }
    QColor tertiary() const { return QColor::fromRgba(current().scheme.tertiary); }
    QColor onTertiary() const { return QColor::fromRgba(current().scheme.onTertiary); }
    QColor tertiaryContainer() const { return QColor::fromRgba(current().scheme.tertiaryContainer); }
    QColor onTertiaryContainer() const { return QColor::fromRgba(current().scheme.onTertiaryContainer); }
    QColor error() const { return QColor::fromRgba(current().scheme.error); }
    QColor onError() const { return QColor::fromRgba(current().scheme.onError); }
    QColor errorContainer() const { return QColor::fromRgba(current().scheme.errorContainer); }
    QColor onErrorContainer() const { return QColor::fromRgba(current().scheme.onErrorContainer); }
    QColor background() const { return QColor::fromRgba(current().scheme.background); }
    QColor onBackground() const { return QColor::fromRgba(current().scheme.onBackground); }
    QColor surface() const { return QColor::fromRgba(current().scheme.surface); }
    QColor onSurface() const { return QColor::fromRgba(current().scheme.onSurface); }
    QColor surfaceVariant() const { return QColor::fromRgba(current().scheme.surfaceVariant); }
    QColor onSurfaceVariant() const { return QColor::fromRgba(current().scheme.onSurfaceVariant); }
    QColor outline() const { return QColor::fromRgba(current().scheme.outline); }
    QColor outlineVariant() const { return QColor::fromRgba(current().scheme.outlineVariant); }
    QColor shadow() const { return QColor::fromRgba(current().scheme.shadow); }
    QColor scrim() const { return QColor::fromRgba(current().scheme.scrim); }
    QColor inverseSurface() const { return QColor::fromRgba(current().scheme.inverseSurface); }
    QColor onInverseSurface() const { return QColor::fromRgba(current().scheme.onInverseSurface); }
    QColor inversePrimary() const { return QColor::fromRgba(current().scheme.inversePrimary); }
    // From here on the colours are fields of ThemeData itself, next to the scheme and not inside
    // it; they follow the dark switch in the same way.
    QColor screenBackground() const { return QColor::fromRgba(current().screenBackground); }
    QColor divider() const { return QColor::fromRgba(current().divider); }
    QColor danger() const { return QColor::fromRgba(current().danger); }
    QColor inputFill() const { return QColor::fromRgba(current().inputFill); }
    QColor inputBorder() const { return QColor::fromRgba(current().inputBorder); }
    QColor inputFocusBorder() const { return QColor::fromRgba(current().inputFocusBorder); }
    // This and the four metrics after it are read through current(), but their properties are
    // CONSTANT, so bindings do not read them again after a switch. Both themes must therefore hold
    // the same values for them.
    qreal inputRadius() const { return current().inputRadius; }
    qreal inputBorderWidth() const { return current().inputBorderWidth; }
    qreal inputFocusBorderWidth() const { return current().inputFocusBorderWidth; }
    int inputPaddingHorizontal() const { return current().inputPaddingHorizontal; }
    int inputPaddingVertical() const { return current().inputPaddingVertical; }
    // Does not depend on the theme, unlike the metrics above. Passed to withAlphaFraction() it
    // gives alpha 20, as 0.08 · 255 = 20.4.
    static constexpr qreal hoverStateOpacity() { return 0.08; }
    // As an alpha this is 26, since 0.10 · 255 = 25.5 and halves round up, so the pressed layer is
    // slightly stronger than the hover one.
    static constexpr qreal pressedStateOpacity() { return 0.10; }
    // Content keeps more opacity than its container (alpha 97 against 31 of 255), so a disabled
    // label still stands out from its background.
    static constexpr qreal disabledContentOpacity() { return 0.38; }
    static constexpr qreal disabledContainerOpacity() { return 0.12; }

    // Gives QML the same rounding as the C++ code. The fraction replaces the colour's own alpha
    // and does not multiply it: a half-transparent colour at 0.5 gets alpha 128, not 64.
    Q_INVOKABLE QColor withAlphaFraction(const QColor &color, qreal fraction) const;
    // Scenic theme table by the enumeration's ordinal (ScenicThemeId); savanna's entry for others.
    Q_INVOKABLE QString scenicThemeLabel(int themeId) const;
    // Takes the accent from the scenic table and not from current(), so the dark flag plays no
    // part in it.
    Q_INVOKABLE QColor scenicThemeAccent(int themeId) const;

Q_SIGNALS:
    // One signal serves dark and every colour role, so a single emission refreshes all bindings to
    // them.
    void changed();

private:
    // A new object starts light, so a first setDark(false) emits nothing.
    bool _dark = false;
};

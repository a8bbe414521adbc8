#include "controls_style.h"

#include <QQuickStyle>

using namespace Qt::StringLiterals;

namespace velkin {

void useControlsStyle()
{
    // Once per process: the style cannot change after the first QML has imported the controls.
    static const bool set = [] {
        QQuickStyle::setStyle(u"VelkinStyle"_s);
        QQuickStyle::setFallbackStyle(u"Material"_s);
        return true;
    }();
    Q_UNUSED(set);
}

} // namespace velkin

#include "qml/app/font_warm_up.h"

#include "qml/app/icon_font.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

using namespace Qt::StringLiterals;

QList<FontWarmUp::Face> FontWarmUp::homeShellFaces()
{
    // The font requests of a start on the home shell at desktop width: task titles and the
    // sidebar's rows first, then headers, chips and the icons.
    return {
        {false, 14, QFont::Normal},
        {false, 13, QFont::Normal},
        {false, 12, QFont::DemiBold},
        {false, 14, QFont::DemiBold},
        {false, 13, QFont::DemiBold},
        {false, 12, QFont::Medium},
        {false, 15, QFont::Normal},
        {false, 18, QFont::Normal},
        {false, 11, QFont::DemiBold},
        {false, 15, QFont::DemiBold},
        {false, 16, QFont::DemiBold},
        {false, 18, QFont::DemiBold},
        {false, 28, QFont::Bold},
        {false, 20, QFont::Bold},
        {false, 17, QFont::Bold},
        {false, 15, QFont::Bold},
        {false, 13, QFont::Bold},
        {false, 11, QFont::Bold},
        {true, 18},
        {true, 20},
        {true, 16},
        {true, 19},
        {true, 22},
        {true, 13},
        {true, 17},
        {true, 36},
    };
}

FontWarmUp::FontWarmUp(QList<Face> faces, std::function<bool()> waiting, QObject *parent)
    : QObject(parent), _faces(std::move(faces)), _waiting(std::move(waiting))
{
    // Posted, not a timer: a step runs after the events already waiting, so the news that the
    // shell's QML or the cache is ready waits for at most the one step under way.
    QMetaObject::invokeMethod(this, &FontWarmUp::step, Qt::QueuedConnection);
}

void FontWarmUp::step()
{
    if (_next >= _faces.size() * kPositions || !_waiting())
        return;
    warm(_faces.at(_next / kPositions), int(_next % kPositions));
    ++_next;
    QMetaObject::invokeMethod(this, &FontWarmUp::step, Qt::QueuedConnection);
}

void FontWarmUp::warm(const Face &face, int position)
{
    // The font the views resolve for the same request: the application font with the size and
    // weight set, or the icon family.
    QFont font = QGuiApplication::font();
    if (face.icons) {
        const QString family = Icons::family();
        if (family.isEmpty())
            return;
        font.setFamilies({family});
    }
    font.setPixelSize(face.pixelSize);
    font.setWeight(face.weight);

    // Glyphs are cached per font engine, format and scale, not per image: drawing them once onto
    // a scratch image at the screen's scale fills the cache the window's text is drawn from.
    static const QString letters =
        u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:;-'()"_s;
    static const QString icons = u"wb_sunny star_border event task_alt add check menu more_horiz"_s;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    QImage scratch(QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    painter.scale(ratio, ratio);
    painter.setFont(font);
    painter.drawText(QPointF(qreal(position) / kPositions, 0.0), face.icons ? icons : letters);
}

// The first use of a font at a size and weight loads its font engine, and the first drawing of a
// glyph rasterises it; both fell on the home shell's creation and first frame. While the GUI
// thread only waits (for the shell's QML, compiled on the engine's loader thread, or for the
// offline cache), this does that work ahead for the faces the shell's first screen shows.
// Engines and glyph caches are the GUI thread's own (Qt keeps its font cache per thread), so it
// runs there, a small step per turn of the event loop, and stops as soon as the shell can be built.
#pragma once

#include <QFont>
#include <QList>
#include <QObject>

#include <functional>

class FontWarmUp final : public QObject
{
    Q_OBJECT

public:
    struct Face
    {
        bool icons = false; // the icon font, else the app's UI font
        int pixelSize = 0;
        QFont::Weight weight = QFont::Normal;
    };

    // The faces of the home shell's first screen, most used first.
    static QList<Face> homeShellFaces();

    // Queues the first step; steps go on while waiting() says the GUI thread is still waiting.
    FontWarmUp(QList<Face> faces, std::function<bool()> waiting, QObject *parent = nullptr);

private:
    // Glyphs are placed at quarter pixels, each position rasterised on its own: a face is warmed
    // in four steps, one position each (the first also loads its engine).
    static constexpr int kPositions = 4;

    void step();
    static void warm(const Face &face, int position);

    QList<Face> _faces;
    std::function<bool()> _waiting;
    qsizetype _next = 0;
};

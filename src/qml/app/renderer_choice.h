// Which renderer draws the windows: Qt's default for the platform, or Qt Quick's software
// renderer where OpenGL would only be Mesa's software rasterizer (an X display without direct
// rendering: Xvfb, Xvnc and most remote desktops). There the rasterizer costs this app more start-up
// time and memory than everything else together, while the software renderer draws its 2D scenes
// (the landscape is a painted image already) with partial updates.
#pragma once

#include <QString>

#include <optional>

namespace velkin {

struct RendererSituation
{
    // QGuiApplication::platformName(): "xcb", "wayland", "windows", "offscreen"...
    QString platformName;
    // QT_QUICK_BACKEND or QSG_RHI_BACKEND is set: the user chose, and the choice stands.
    bool chosenByEnvironment = false;
    // On X: whether the server offers direct rendering to a GPU; unknown elsewhere.
    std::optional<bool> directRendering;
};

bool prefersSoftwareRenderer(const RendererSituation &situation);

// Looks at the running application's display and, where it prefers the software renderer, sets
// it for every window to come. Call after the QGuiApplication exists and before any window.
void chooseRenderer();

} // namespace velkin

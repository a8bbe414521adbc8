/*
 * Decides once, at start, whether Qt Quick should draw in software. chooseRenderer() gathers the
 * facts about the display, prefersSoftwareRenderer() judges them without touching the application,
 * and Qt's default stays unless that says yes.
 */
#include "renderer_choice.h"

#ifdef VELKIN_HAVE_XCB
#include "qml/app/x11/x11_direct_rendering.h"
#endif

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(velkinRenderer, "velkin.renderer")

namespace velkin {

bool prefersSoftwareRenderer(const RendererSituation &situation)
{
    // An empty optional is not equal to false, so an unanswered query keeps Qt's default; only a
    // definite "no" from an X server switches.
    return !situation.chosenByEnvironment && situation.platformName == QLatin1String("xcb")
        && situation.directRendering == false;
}

void chooseRenderer()
{
    RendererSituation situation;
    situation.platformName = QGuiApplication::platformName();
    situation.chosenByEnvironment =
        qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
#ifdef VELKIN_HAVE_XCB
    // The server is asked only when its answer can matter; otherwise directRendering stays empty.
    if (situation.platformName == QLatin1String("xcb") && !situation.chosenByEnvironment) {
        if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            situation.directRendering = x11HasDirectRendering(x11->connection());
    }
#endif
    if (!prefersSoftwareRenderer(situation))
        return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qCInfo(velkinRenderer) << "no direct rendering on this display: drawing with Qt Quick's software renderer"
                              " (QSG_RHI_BACKEND=opengl chooses OpenGL)";
}

} // namespace velkin

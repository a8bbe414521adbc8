/*
 * Compiles a QML file asynchronously and tells QML when it may be used. start() signals twice:
 * once as `ready` turns false, and again when the component leaves the Loading state, whether it
 * compiled or failed.
 */
#include "qml/app/home_shell_preload.h"

HomeShellPreload *HomeShellPreload::create(QQmlEngine *, QJSEngine *engine)
{
    if (instance) {
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        return instance;
    }
    auto *ready = new HomeShellPreload(engine);
    QJSEngine::setObjectOwnership(ready, QJSEngine::JavaScriptOwnership);
    return ready;
}

HomeShellPreload::HomeShellPreload(QObject *parent) : QObject(parent)
{ }

HomeShellPreload::~HomeShellPreload()
{
    if (instance == this)
        instance = nullptr;
}

void HomeShellPreload::start(QQmlEngine &engine, const QUrl &url)
{
    _component = std::make_unique<QQmlComponent>(&engine, url, QQmlComponent::Asynchronous);
    // A component that is already finished or failed here never made `ready` false, so no signal
    // is due.
    if (!compiling())
        return;
    connect(_component.get(), &QQmlComponent::statusChanged, this, [this](QQmlComponent::Status status) {
        if (status != QQmlComponent::Loading)
            Q_EMIT readyChanged();
    });
    Q_EMIT readyChanged();
}

// At start the home shell's QML is compiled on the engine's loader thread while the offline cache
// is read. The root builds the shell only once that is done: a Loader given a file that is still
// being compiled blocks the GUI thread until it is, while in the event loop the GUI thread can do
// other work of the start meanwhile (the font warm-up).
#pragma once

#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

#include <memory>

class HomeShellPreload : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // False while the shell's QML is being compiled; true before a compile starts and after it
    // ended, also in error (the root's Loader then reports it).
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    // Set by the start before the root is loaded; without one, QML gets a preload that is ready.
    static inline HomeShellPreload *instance = nullptr;
    static HomeShellPreload *create(QQmlEngine *, QJSEngine *);

    // Not default-constructible, so that QML takes its instance from create().
    explicit HomeShellPreload(QObject *parent);
    ~HomeShellPreload() override;

    // Starts compiling url in engine. The compiled component stays in the engine's cache for the
    // life of this object.
    void start(QQmlEngine &engine, const QUrl &url);

    bool ready() const { return !compiling(); }
    bool compiling() const { return _component && _component->isLoading(); }

Q_SIGNALS:
    void readyChanged();

private:
    std::unique_ptr<QQmlComponent> _component;
};

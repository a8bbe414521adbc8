// The pending auto-expand of a collapsed folder while a dragged task is held over its header:
// armed when the task enters, cancelled when it leaves, and after 400 ms it opens the folder if
// it is still collapsed. Its timer comes from the injected timer source, so tests run it on a
// manual clock.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

#include <chrono>

class OneShotTimer;
class TimerSource;
class TodoController;

class SidebarFolderAutoExpand : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TodoController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QString folderId READ folderId WRITE setFolderId NOTIFY folderIdChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)

public:
    static constexpr std::chrono::milliseconds kDelay {400};

    // The timer source the sections use; set by the app entry (and tests) before QML loads.
    // Without one the process-wide Qt timer source is used.
    static inline TimerSource *timerSource = nullptr;

    explicit SidebarFolderAutoExpand(QObject *parent = nullptr);

    TodoController *controller() const { return _controller; }
    void setController(TodoController *controller);
    QString folderId() const { return _folderId; }
    void setFolderId(const QString &folderId);
    bool isActive() const;

    // A dragged task entered the header: arms the timer when the folder is collapsed and no
    // timer runs yet.
    Q_INVOKABLE void taskEntered();
    // The task left the header (or the drag ended): cancels the timer.
    Q_INVOKABLE void taskLeft();

Q_SIGNALS:
    void controllerChanged();
    void folderIdChanged();
    void activeChanged();

private:
    void _fire();
    bool _folderCollapsed() const;

    QPointer<TodoController> _controller;
    QString _folderId;
    OneShotTimer *_timer = nullptr;
};

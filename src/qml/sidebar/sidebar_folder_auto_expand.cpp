/*
 * Runs the delay between a drag entering a folder header and the folder opening: taskEntered arms
 * a timer, taskLeft stops it and _fire acts on expiry.
 */
#include "sidebar_folder_auto_expand.h"

#include "core/clock.h"
#include "state/todo_controller.h"

SidebarFolderAutoExpand::SidebarFolderAutoExpand(QObject *parent) : QObject(parent)
{ }

void SidebarFolderAutoExpand::setController(TodoController *controller)
{
    if (_controller == controller)
        return;
    _controller = controller;
    Q_EMIT controllerChanged();
}

void SidebarFolderAutoExpand::setFolderId(const QString &folderId)
{
    if (_folderId == folderId)
        return;
    // Must come before the id changes, or a running timer would open the new folder for a drag
    // that entered the old one.
    taskLeft();
    _folderId = folderId;
    Q_EMIT folderIdChanged();
}

bool SidebarFolderAutoExpand::isActive() const
{
    return _timer && _timer->isActive();
}

bool SidebarFolderAutoExpand::_folderCollapsed() const
{
    if (!_controller)
        return false;
    const std::optional<TodoFolder> folder = _controller->folderById(_folderId);
    return folder && !folder->isExpanded();
}

void SidebarFolderAutoExpand::taskEntered()
{
    if (isActive() || !_folderCollapsed())
        return;
    // Created on first use and then reused, so timeout is connected only once.
    if (!_timer) {
        TimerSource &source = timerSource ? *timerSource : systemTimerSource();
        _timer = source.createTimer(this);
        connect(_timer, &OneShotTimer::timeout, this, &SidebarFolderAutoExpand::_fire);
    }
    _timer->start(kDelay);
    Q_EMIT activeChanged();
}

void SidebarFolderAutoExpand::taskLeft()
{
    if (!isActive())
        return;
    _timer->stop();
    Q_EMIT activeChanged();
}

void SidebarFolderAutoExpand::_fire()
{
    Q_EMIT activeChanged();
    // Checked again because a toggle would close a folder opened during the delay; it also rules
    // out a null controller.
    if (_folderCollapsed())
        _controller->toggleFolderExpanded(_folderId);
}

// What the home shell and its sheets read from the controller beyond its properties: the task a
// reminder is about, the active list's title and scene, and whether the selected task still
// exists. Follows the controller's workspace and selection signals.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

class TodoController;

class ShellState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString reminderTaskId READ reminderTaskId NOTIFY changed)
    Q_PROPERTY(QString reminderBannerText READ reminderBannerText NOTIFY changed)
    Q_PROPERTY(QString activeListTitle READ activeListTitle NOTIFY changed)
    Q_PROPERTY(int activeListThemeId READ activeListThemeId NOTIFY changed)
    Q_PROPERTY(QString themePickerHeading READ themePickerHeading NOTIFY changed)
    Q_PROPERTY(bool selectedTaskExists READ selectedTaskExists NOTIFY changed)

public:
    // Reads the TodoController singleton of the app (or of a view test).
    explicit ShellState(QObject *parent = nullptr);
    ShellState(TodoController *controller, QObject *parent);

    // "" while no reminder is being shown.
    QString reminderTaskId() const;
    // "Reminder: " and the task's title; "" while no reminder is being shown.
    QString reminderBannerText() const;
    QString activeListTitle() const;
    int activeListThemeId() const;
    // "Theme for" and the active list's title in double quotation marks.
    QString themePickerHeading() const;
    bool selectedTaskExists() const;

    Q_INVOKABLE bool hasTask(const QString &taskId) const;
    // The member name of the ScenicThemeId with this ordinal (what the controller's
    // updateActiveListThemeByName takes).
    Q_INVOKABLE static QString scenicThemeName(int themeId);
    Q_INVOKABLE static int scenicThemeCount();

Q_SIGNALS:
    void changed();

private:
    QPointer<TodoController> _controller;
};

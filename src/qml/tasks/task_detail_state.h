// The detail pane's view of the controller's selected task: its facts and labels, its steps as a
// list model, and the option sheets of the reminder and due-date rows (entries, preset moments
// and the pickers' ranges), worked out from the view clock when a sheet opens.
#pragma once

#include "models/todo_task.h"
#include "qml/app/controller_binding.h"
#include "qml/tasks/task_step_list_model.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

class TodoController;

class TaskDetailState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TodoController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(TaskStepListModel *steps READ steps CONSTANT)

    Q_PROPERTY(bool hasTask READ hasTask NOTIFY changed)
    Q_PROPERTY(QString taskId READ taskId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool isCompleted READ isCompleted NOTIFY changed)
    Q_PROPERTY(bool isImportant READ isImportant NOTIFY changed)
    Q_PROPERTY(bool isInMyDay READ isInMyDay NOTIFY changed)
    // "Add to My Day" / "Added to My Day".
    Q_PROPERTY(QString myDayLabel READ myDayLabel NOTIFY changed)
    Q_PROPERTY(bool hasReminder READ hasReminder NOTIFY changed)
    // "Remind me" without a reminder, else "Remind me at 09:00" / "Remind me Tomorrow at 09:00".
    Q_PROPERTY(QString reminderLabel READ reminderLabel NOTIFY changed)
    Q_PROPERTY(bool hasDueDate READ hasDueDate NOTIFY changed)
    Q_PROPERTY(bool isOverdue READ isOverdue NOTIFY changed)
    // "Add due date", "Due Tomorrow", or "Overdue • Yesterday" when overdue.
    Q_PROPERTY(QString dueLabel READ dueLabel NOTIFY changed)
    // "Created Today" ...
    Q_PROPERTY(QString createdLabel READ createdLabel NOTIFY changed)
    Q_PROPERTY(QString noteLimitMessage READ noteLimitMessage CONSTANT)

public:
    explicit TaskDetailState(QObject *parent = nullptr);

    TodoController *controller() const { return _controller; }
    void setController(TodoController *controller);
    TaskStepListModel *steps() { return &_steps; }

    bool hasTask() const { return _task.has_value(); }
    QString taskId() const { return _task ? _task->id() : QString(); }
    QString title() const { return _task ? _task->title() : QString(); }
    QString note() const { return _task ? _task->note() : QString(); }
    bool isCompleted() const { return _task && _task->isCompleted(); }
    bool isImportant() const { return _task && _task->isImportant(); }
    bool isInMyDay() const;
    QString myDayLabel() const;
    bool hasReminder() const { return _task && _task->reminderAt().has_value(); }
    QString reminderLabel() const;
    bool hasDueDate() const { return _task && _task->dueDate().has_value(); }
    bool isOverdue() const;
    QString dueLabel() const;
    QString createdLabel() const;

    // The picker an option sheet's entry opens instead of carrying a moment.
    enum Picker { NoPicker, TimePicker, DateAndTimePicker, DatePicker };
    Q_ENUM(Picker)

    // The reminder sheet as of now: {heading, entries: [{key, label, icon, detail, picker, moment}],
    // initialHour, initialMinute, minDate, maxDate, initialDate}. Preset entries carry the moment
    // (QDateTime) to pass to updateTaskReminder; the pick entries ("reminder_pick_time_only",
    // "reminder_pick_date_and_time") carry none and name their Picker.
    Q_INVOKABLE QVariantMap reminderSheet() const;
    // The due-date sheet as of now: {entries: [{key, label, icon, picker, moment}], minDate, maxDate,
    // initialDate}; the "pick" entry carries no moment and opens the DatePicker.
    Q_INVOKABLE QVariantMap dueSheet() const;
    // Picker results; month is 1-12.
    Q_INVOKABLE void setReminderToday(int hour, int minute);
    Q_INVOKABLE void setReminderOn(int year, int month, int day, int hour, int minute);
    Q_INVOKABLE void setDueOn(int year, int month, int day);

    // Whether the note field may take text: the task with it stays within what the backend
    // stores (65,536 UTF-8 bytes of payload), or the text is shorter than the stored note.
    Q_INVOKABLE bool noteFits(const QString &note) const;
    static QString noteLimitMessage();

    // The preset moments for a given present (exposed for tests).
    static DateTime inOneHour(const DateTime &now);
    static DateTime laterToday(const DateTime &now);

Q_SIGNALS:
    void controllerChanged();
    void changed();

private:
    void refresh();

    QPointer<TodoController> _controller;
    velkin::ControllerConnection _connection;
    std::optional<TodoTask> _task;
    bool _inMyDay = false;
    QDate _day; // the day the labels were last worked out for
    TaskStepListModel _steps;
};

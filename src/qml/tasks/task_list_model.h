// The rows of the task list pane: the open tasks of the active list (or of the search), then,
// when completed ones exist, the "Completed" pill, then the completed tasks while the section is
// expanded. Every controller notification is applied by id (task_keyed_rows.h), so ticking one
// task or renaming a list touches only the rows that change. The labels are worked out here from
// the view clock (task_view_clock.h).
#pragma once

#include "models/enums.h"
#include "models/todo_list.h"
#include "models/todo_task.h"
#include "qml/app/controller_binding.h"
#include "qml/tasks/task_keyed_rows.h"

#include <QDate>
#include <QPointer>
#include <QQmlEngine>

#include <memory>
#include <optional>

class TodoController;

struct TaskCard;

// What a row is sorted and compared by; the card's texts are worked out when a view first reads
// it, so building 100,000 rows touches nothing but the task records.
struct TaskRow
{
    TodoTask task; // shares the controller's record; its fields' address tells a change (none on the pill)
    bool isPill = false;
    bool isSelected = false;
    bool pillExpanded = false;
    int completedCount = 0; // on the pill
    QDate labelDay; // the local day the labels are for
    quint32 listTitles = 0; // the model's generation of list titles the card's list name is from
    mutable std::shared_ptr<const TaskCard> card; // worked out on first read, kept while unchanged

    // The task id; TaskListModel::kCompletedPillId for the pill.
    const QString &id() const;
    // Same record or both the pill: the same id, without reading it.
    bool sharesId(const TaskRow &other) const
    {
        return isPill == other.isPill && (isPill || task.isCopyOf(other.task));
    }
    // An address inside the record (the pill has its own): one per id while no task changed, and
    // worked out without reading the record.
    const void *recordKey() const { return isPill ? static_cast<const void *>(&kPillKey) : &task.id(); }
    static inline const char kPillKey = 0;
    // Same task record, list titles, day, selection and pill: the row shows the same.
    bool operator==(const TaskRow &other) const;
};

class TaskListModel : public KeyedRowsModel<TaskRow>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TodoController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(int openCount READ openCount NOTIFY countsChanged)
    Q_PROPERTY(int completedCount READ completedCount NOTIFY countsChanged)
    Q_PROPERTY(int count READ count NOTIFY countsChanged)
    // No open and no completed task: the pane shows its empty state instead.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY countsChanged)

public:
    static inline const QString kCompletedPillId = QStringLiteral("__completed_pill__");

    enum Role {
        // A RowKind.
        KindRole = Qt::UserRole + 1,
        // The task's id ("" on the pill).
        TaskIdRole,
        TitleRole,
        IsCompletedRole,
        IsImportantRole,
        // In My Day as it holds today.
        IsInMyDayRole,
        // The controller's selected task (open in the detail pane).
        IsSelectedRole,
        // The note, trimmed, is not empty.
        HasNoteRole,
        StepCountRole,
        CompletedStepCountRole,
        // Title of the task's list, "Tasks" when no list has its id.
        ListNameRole,
        // "1 of 3"; "" without steps.
        StepsLabelRole,
        // The due chip's text ("Overdue • Yesterday", "Today", "Mon, 5 Jan"); "" without a due date.
        DueLabelRole,
        // A DueState.
        DueStateRole,
        // "09:00" today, "Tomorrow, 09:00" otherwise; "" without a reminder.
        ReminderLabelRole,
        // The pill's text: "Completed", two spaces, the completed count.
        PillLabelRole,
        // The completed section is shown.
        PillExpandedRole,
    };
    Q_ENUM(Role)

    enum RowKind { TaskRowKind, CompletedPillRowKind };
    Q_ENUM(RowKind)

    // How the due chip shows: hidden, plain, due on today's date, or overdue.
    enum DueState { NoDueDate, DueLater, DueToday, Overdue };
    Q_ENUM(DueState)

    explicit TaskListModel(QObject *parent = nullptr);

    TodoController *controller() const { return _controller; }
    void setController(TodoController *controller);

    int openCount() const { return _openCount; }
    int completedCount() const { return _completedCount; }
    int count() const { return rowCount(); }
    bool isEmpty() const { return _openCount == 0 && _completedCount == 0; }

    // Row of the task with this id, or -1.
    Q_INVOKABLE int indexOfTask(const QString &taskId) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The card of a task row, worked out on first use.
    const TaskCard &cardOf(const TaskRow &row) const;
    QHash<int, QByteArray> roleNames() const override;

    // Re-reads the controller; runs on every notification and returns at once when nothing the
    // rows are worked out from changed.
    void refresh();

Q_SIGNALS:
    void controllerChanged();
    void countsChanged();

private:
    // Everything the rows are worked out from. The lists are held copies: while they share their
    // data with the controller's, the controller has changed no task and no list.
    struct Inputs
    {
        QList<TodoTask> tasks;
        QList<TodoList> lists;
        QString selectedListId;
        QString searchQuery;
        QString selectedTaskId;
        TaskSortOption sortOption = TaskSortOption::manual;
        bool showCompleted = false;
        QDate day;

        bool sameAs(const Inputs &other) const;
        // The same but for the selected task.
        bool sameRowsAs(const Inputs &other) const;
    };

    // Sets the flag on the row of this task.
    void markSelected(std::vector<TaskRow> &next, const QString &taskId) const;
    // The selection moved between two rows of the same rows: changes just those.
    void moveSelection(const QString &taskId);

    QPointer<TodoController> _controller;
    // Bounded list titles by list id, for the cards; the generation changes with any title.
    QHash<QString, QString> _listTitles;
    QString _fallbackTitle;
    quint32 _listTitlesGeneration = 0;
    std::optional<Inputs> _shown; // what the rows show; none before the first refresh
    velkin::ControllerConnection _connection;
    int _openCount = 0;
    int _completedCount = 0;
    int _shownCount = 0;
};

// What a task's card shows. Worked out when a view first reads the row, not on every
// notification: a list of 100,000 rows has only the few on screen read.
struct TaskCard
{
    QString title;
    QString listName; // title of the task's list, bounded for display
    bool isCompleted = false;
    bool isImportant = false;
    bool isInMyDay = false;
    bool hasNote = false;
    int stepCount = 0;
    int completedStepCount = 0;
    QString stepsLabel;
    QString dueLabel;
    TaskListModel::DueState dueState = TaskListModel::NoDueDate;
    QString reminderLabel;
};

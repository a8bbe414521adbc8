/*
 * Builds a synthetic workspace whose ids, texts and flags follow from the index alone, so equal
 * counts give the same ones on each run. Only the dates move, being offsets from the current time.
 * Tasks point to their lists through benchListId.
 */
#include "ui_bench_workspace.h"

#include "models/app_user.h"

using namespace Qt::StringLiterals;

namespace velkin::bench {

QString benchListId(int n)
{
    return u"list_bench_%1"_s.arg(n);
}

CachedWorkspaceState benchWorkspace(int taskCount, int listCount)
{
    const DateTime now = systemClock().now();
    const QDate today = QDate::currentDate();

    QList<TodoList> lists;
    for (int n = 0; n < listCount; ++n)
        lists.append(TodoList({.id = benchListId(n), .title = u"Project %1"_s.arg(n + 1)}));

    QList<TodoTask> tasks;
    tasks.reserve(taskCount);
    for (int i = 0; i < taskCount; ++i) {
        // With any tasks, listCount must be at least 1, or the modulo divides by zero. Task i is i
        // minutes old; widening i first keeps the product from overflowing int.
        TodoTask::Fields f {.id = u"task_%1"_s.arg(i),
                            .title = u"Task %1: follow up on the quarterly report"_s.arg(i),
                            .listId = benchListId(i % listCount),
                            .createdAt = now.addSecs(-qint64(i) * 60)};
        f.isImportant = i % 7 == 0;
        f.inMyDay = i % 50 == 0;
        if (i % 10 == 9) {
            f.isCompleted = true;
            f.completedAt = f.createdAt.addSecs(30);
        }
        // i % 15 is 0, 5 or 10 here, so tasks 0, 5 and 10 are due five days ago, today and in five
        // days.
        if (i % 5 == 0)
            f.dueDate = DateTime::fromLocal(today.addDays(i % 15 - 5));
        if (i % 11 == 0)
            f.reminderAt = DateTime::fromLocal(today.addDays(i % 9 + 1), QTime(9, 0));
        if (i % 4 == 0)
            f.note = u"Notes for task %1"_s.arg(i);
        if (i % 3 == 0)
            f.steps = {TaskStep(u"step_%1_a"_s.arg(i), u"Draft"_s, true),
                       TaskStep(u"step_%1_b"_s.arg(i), u"Review"_s)};
        tasks.append(TodoTask(std::move(f)));
    }

    CachedWorkspaceState::Fields fields;
    fields.user = AppUser(u"bench_user"_s, u"Bench User"_s, u"bench@example.com"_s);
    fields.customLists = std::move(lists);
    fields.tasks = std::move(tasks);
    fields.prefs = {{u"dark_mode"_s, u"false"_s}};
    fields.lastSyncedAt = now;
    return CachedWorkspaceState(std::move(fields));
}

} // namespace velkin::bench

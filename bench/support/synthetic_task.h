// One task of the synthetic workspaces the benchmarks measure: a long title, and a mix of
// completed, important, My Day, dated, reminded, noted and stepped tasks by index, with creation
// and due times spread by the seeded random source so sorting and date coding do real work.
#pragma once

#include "models/todo_task.h"

#include <QRandomGenerator>

namespace velkin::bench {

inline TodoTask syntheticTask(int i, QRandomGenerator &random, DateTime now, QString id, QString listId)
{
    using namespace Qt::StringLiterals;
    TodoTask::Fields f {
        .id = std::move(id),
        .title = u"Task number %1 with a moderately long title"_s.arg(i),
        .listId = std::move(listId),
        .createdAt = now.addMicros(-qint64(random.bounded(1u << 30)) * 1000 - random.bounded(1000)),
        .isCompleted = i % 3 == 0,
        .isImportant = i % 7 == 0,
        .inMyDay = i % 11 == 0,
    };
    if (i % 2 == 0)
        f.dueDate = now.startOfLocalDay().addFixedDays(random.bounded(-10, 30));
    if (i % 5 == 0)
        f.reminderAt = now.addSecs(60 * random.bounded(-1000, 100000)).truncatedToMinute();
    if (i % 3 == 0)
        f.completedAt = now.addMicros(-qint64(random.bounded(1u << 30)));
    if (i % 4 == 0)
        f.note = u"Some note text that explains the task in a sentence or two, number %1."_s.arg(i);
    for (int s = 0; s < i % 4; ++s)
        f.steps.append(TaskStep(u"s_%1_%2"_s.arg(i).arg(s), u"Step %1"_s.arg(s), s % 2 == 0));
    return TodoTask(std::move(f));
}

} // namespace velkin::bench

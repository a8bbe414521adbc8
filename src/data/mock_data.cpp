/*
 * Builds a fixed set of sample folders, lists and tasks in memory. The three functions are tied
 * together by id strings: a list names its folder and a task names its list, and the ids have to
 * match exactly because nothing here checks them. Task dates are worked out from the clock passed
 * in, so the set has overdue, due and upcoming entries on whichever day it is built.
 */
#include "data/mock_data.h"

#include "models/smart_lists.h"

using namespace Qt::StringLiterals;

namespace MockData {

QList<TodoFolder> folders()
{
    return {
        TodoFolder(u"fld_projects"_s, u"Projects"_s, true),
        TodoFolder(u"fld_hobbies"_s, u"Hobbies & Reading"_s, true),
    };
}

QList<TodoList> lists()
{
    // Fills in what the custom lists share: no smart type and the same icon. The initializers are
    // designated, so they have to follow the order in which the fields are declared.
    const auto custom = [](const QString &id, const QString &title, ScenicThemeId theme,
                           std::optional<QString> folderId, quint32 accent) {
        return TodoList({.id = id,
                         .title = title,
                         .themeId = theme,
                         .folderId = std::move(folderId),
                         .smartType = std::nullopt,
                         .icon = ListIcon::bulletedList,
                         .accentColor = accent});
    };
    const QString projects = u"fld_projects"_s;
    const QString hobbies = u"fld_hobbies"_s;
    // The default smart lists come first and the custom ones follow. A list given std::nullopt as
    // its folder, such as list_groceries, belongs to none.
    QList<TodoList> all = defaultSmartLists();
    all += {
        custom(u"list_groceries"_s, u"Weekly Groceries"_s, ScenicThemeId::alpineDawn, std::nullopt,
               0xFF4B63B8),
        custom(u"list_garden"_s, u"Balcony Garden"_s, ScenicThemeId::auroraNight, projects, 0xFF5B6CD6),
        custom(u"list_home_refresh"_s, u"Home Refresh"_s, ScenicThemeId::warmSand, projects, 0xFFB87333),
        custom(u"list_podcast"_s, u"Podcast Launch"_s, ScenicThemeId::royalIndigo, projects, 0xFF3B82F6),
        custom(u"list_books"_s, u"Reading List"_s, ScenicThemeId::oceanDusk, hobbies, 0xFF0284C7),
        custom(u"list_recipes"_s, u"New Recipes"_s, ScenicThemeId::warmSand, hobbies, 0xFFD97706),
        custom(u"list_photo"_s, u"Street Photography"_s, ScenicThemeId::minimalSlate, hobbies, 0xFF475569),
        custom(u"list_running"_s, u"Running Plan"_s, ScenicThemeId::auroraNight, hobbies, 0xFF7C3AED),
        custom(u"list_travel"_s, u"Weekend Getaway"_s, ScenicThemeId::forestMist, std::nullopt, 0xFF15803D),
    };
    return all;
}

QList<TodoTask> initialTasks(const Clock &clock)
{
    // Read once, so that the dates below come from the same instant even if midnight passes while
    // the tasks are built.
    const DateTime now = clock.now();
    const DateTime today = now.startOfLocalDay();
    const QString tasksList = SmartListIds::tasks;
    const QString podcast = u"list_podcast"_s;
    const QString groceries = u"list_groceries"_s;
    const QString garden = u"list_garden"_s;
    const QString homeRefresh = u"list_home_refresh"_s;
    // Exactly 24 hours before local midnight, so around a clock change it can read 23:00 or 01:00.
    // It serves as a creation time only; due dates use today or dueDay.
    const DateTime dayBefore = today.addFixedDays(-1);
    // Due dates are calendar days, so they stay local midnights across a daylight-saving change
    // (a fixed 86,400 s would land on 23:00 or 01:00 and put "tomorrow" into today).
    const auto dueDay = [&today](int days) { return DateTime::fromLocal(today.localDate().addDays(days)); };

    // The common shape: open, not important, not in My Day, nothing dated but creation.
    const auto task = [](const QString &id, const QString &title, const QString &listId, DateTime createdAt) {
        return TodoTask::Fields {.id = id, .title = title, .listId = listId, .createdAt = createdAt};
    };
    // Works on its own copy, so a due date can be added inside the list expression without a named
    // variable.
    const auto withDue = [](TodoTask::Fields f, DateTime due) {
        f.dueDate = due;
        return f;
    };

    // Midnight minus four hours is 20:00 yesterday, barring a clock change, so the task is created
    // the evening before it is due.
    TodoTask::Fields t1 =
        task(u"task_1"_s, u"Record intro episode for weekend podcast"_s, podcast, today.addSecs(-4 * 3600));
    t1.isImportant = true;
    t1.inMyDay = true;
    t1.dueDate = today;
    t1.note = u"Test microphone levels in the quiet corner before hitting record."_s;
    // Step ids run on across tasks, s1 to s3 here and s4 to s5 in task_5, so no two steps in the
    // set share one.
    t1.steps = {
        TaskStep(u"s1"_s, u"Write 5-minute episode outline"_s, true),
        TaskStep(u"s2"_s, u"Pick royalty-free intro music"_s, true),
        TaskStep(u"s3"_s, u"Export final audio track"_s, false),
    };

    TodoTask::Fields t2 =
        task(u"task_2"_s, u"Pick up fresh sourdough and coffee beans"_s, tasksList, today.addSecs(-6 * 3600));
    t2.inMyDay = true;
    t2.dueDate = today;
    t2.note = u"Grab a medium roast whole-bean bag from the corner roastery."_s;

    TodoTask::Fields t3 =
        task(u"task_3"_s, u"Water balcony herbs and repot sweet basil"_s, tasksList, dayBefore);
    t3.inMyDay = true;
    t3.dueDate = today;
    // Counted from now, not from midnight, so the reminder is still ahead when the set is built.
    // At 23:00 it falls at 01:00 tomorrow, although the task is due today.
    t3.reminderAt = now.addSecs(2 * 3600);

    TodoTask::Fields t4 = task(u"task_4"_s, u"Return library books before noon"_s, tasksList, dayBefore);
    // The only task here that sets isCompleted; it keeps its My Day mark and due date.
    t4.isCompleted = true;
    t4.inMyDay = true;
    t4.dueDate = today;

    TodoTask::Fields t5 =
        task(u"task_5"_s, u"Design cover artwork in square 3000x3000 format"_s, podcast, dayBefore);
    t5.isImportant = true;
    t5.dueDate = dueDay(1);
    t5.note = u"Keep typography bold so the title stays readable at thumbnail size."_s;
    t5.steps = {
        TaskStep(u"s4"_s, u"Sketch two color palette concepts"_s, false),
        TaskStep(u"s5"_s, u"Check contrast on light and dark cards"_s, false),
    };

    TodoTask::Fields t8 =
        task(u"task_8"_s, u"Restock pantry staples: olive oil, oats, and lentils"_s, groceries, dayBefore);
    t8.isImportant = true;
    t8.dueDate = dueDay(1);

    TodoTask::Fields t18 = task(u"task_18"_s, u"Check train timetables and review daypack checklist"_s,
                                u"list_travel"_s, dayBefore);
    t18.dueDate = dueDay(5);
    t18.repeatRule = RepeatRule::monthly;

    // A named Fields value reaches the result only if it is listed here, and its place here is its
    // place in the returned list. The overdue entry is task_12: with today at 9 March, dueDay(-1)
    // is 8 March.
    const QList<TodoTask::Fields> all {
        t1,
        t2,
        t3,
        t4,
        t5,
        withDue(task(u"task_6"_s, u"Schedule guest chat for episode two"_s, podcast, dayBefore), dueDay(5)),
        task(u"task_7"_s, u"Draft short show notes template"_s, podcast, dayBefore),
        t8,
        withDue(task(u"task_9"_s, u"Buy seasonal fruit and roasted almonds"_s, groceries, dayBefore),
                dueDay(5)),
        task(u"task_10"_s, u"Pick up terracotta planters for rosemary and thyme"_s, garden, dayBefore),
        task(u"task_11"_s, u"Mix organic compost for spring seedlings"_s, garden, dayBefore),
        withDue(task(u"task_12"_s, u"Hang framed botanical prints in the hallway"_s, homeRefresh,
                     today.addFixedDays(-4)),
                dueDay(-1)),
        task(u"task_13"_s, u"Organize entryway shoe rack and coat hooks"_s, homeRefresh,
             today.addFixedDays(-3)),
        withDue(task(u"task_14"_s, u"Read chapters 4 to 6 of The Design of Everyday Things"_s,
                     u"list_books"_s, dayBefore),
                dueDay(1)),
        task(u"task_15"_s, u"Try homemade miso ramen broth recipe this Sunday"_s, u"list_recipes"_s,
             dayBefore),
        task(u"task_16"_s, u"Take golden-hour photo walk along the riverfront"_s, u"list_photo"_s, dayBefore),
        task(u"task_17"_s, u"Run easy 5K tempo loop around the park"_s, u"list_running"_s, dayBefore),
        t18,
        withDue(task(u"task_19"_s, u"Back up travel photos to external SSD"_s, tasksList, dayBefore),
                dueDay(1)),
    };

    QList<TodoTask> tasks;
    tasks.reserve(all.size());
    for (const TodoTask::Fields &fields : all)
        tasks.append(TodoTask(fields));
    return tasks;
}

} // namespace MockData

// Cache documents for the cache store tests and the crash-test writer: every field depends on a
// tag, so documents of two tags differ throughout and a torn mix of two can never pass for one.
#pragma once

#include "services/cached_workspace_state.h"

#include <QString>

namespace velkin::test {

// The document is a pure function of tag and taskCount: the start time is a constant and nothing
// is random, so a reader that knows both arguments can build the same document again and compare
// it field by field.
inline CachedWorkspaceState sampleCacheState(const QString &tag, int taskCount)
{
    using namespace Qt::StringLiterals;
    // The tag's length shifts the start by 7 µs per character plus 123, so a three-character tag
    // adds 144 µs. Such an offset would show up as a difference if a store rounded times to whole
    // milliseconds.
    const DateTime base =
        DateTime::fromMicrosSinceEpoch(1'741'539'900'000'000).addMicros(tag.size() * 7 + 123);
    CachedWorkspaceState::Fields f;
    f.user = AppUser(u"u_"_s + tag, u"Writer "_s + tag, tag + u"@example.com"_s);
    f.folders = {TodoFolder(u"f1_"_s + tag, u"Folder "_s + tag, true),
                 TodoFolder(u"f2_"_s + tag, u"Other"_s, false)};
    f.customLists = {TodoList({.id = u"l1_"_s + tag,
                               .title = u"List "_s + tag,
                               .themeId = ScenicThemeId::oceanDusk,
                               .folderId = u"f1_"_s + tag,
                               .accentColor = 0xFF0284C7})};
    f.tasks.reserve(taskCount);
    for (int i = 0; i < taskCount; ++i) {
        TodoTask::Fields t {
            .id = u"t%1_%2"_s.arg(i).arg(tag),
            .title = u"Task %1 of %2"_s.arg(i).arg(tag),
            .listId = u"l1_"_s + tag,
            .createdAt = base.addSecs(-i),
            .isCompleted = i % 3 == 0,
            .isImportant = i % 2 == 0,
        };
        // The optional fields follow different divisors, so one list holds tasks with and without
        // each of them: task 4 is due 4 days on, task 12 only 3 (12 % 9).
        if (i % 4 == 0)
            t.dueDate = base.startOfLocalDay().addFixedDays(i % 9);
        if (i % 5 == 0)
            t.reminderAt = base.addSecs(600 * i).truncatedToMinute();
        t.note = i % 2 ? u"Note of %1 for %2"_s.arg(i).arg(tag) : QString();
        if (i % 3 == 1)
            t.steps = {TaskStep(u"s%1_%2"_s.arg(i).arg(tag), u"Step"_s, true)};
        f.tasks.append(TodoTask(std::move(t)));
    }
    f.prefs = {{u"dark_mode"_s, u"true"_s},
               {u"smart_themes"_s, QString::fromUtf8(R"({"smart_my_day":"forestMist"})")}};
    f.pendingQueue = CachedWorkspaceState::shareJson([&tag](Json::Allocator &a) {
        // RapidJSON moves values on PushBack and AddMember, so dirty is empty once it is in queue.
        // The id matches the task built at i = 0.
        rapidjson::Value queue(rapidjson::kObjectType);
        rapidjson::Value dirty(rapidjson::kArrayType);
        dirty.PushBack(Json::string(u"t0_"_s + tag, a), a);
        queue.AddMember("dirtyTaskIds", dirty, a);
        return queue;
    });
    f.lastSyncedAt = base.addSecs(30);
    return CachedWorkspaceState(std::move(f));
}

} // namespace velkin::test

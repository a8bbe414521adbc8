/*
 * Holds the workspace's records and answers look-ups by id, with the first record winning when an
 * id occurs twice. Folders and lists are scanned; tasks are scanned at first and then served from
 * a table that setTasks drops, so every replacement of the tasks must go through setTasks. The
 * themes of the smart lists can be written to a JSON text and applied again from one.
 */
#include "state/workspace.h"

#include "models/json.h"

#include <algorithm>
#include <rapidjson/document.h>

namespace {

// A scan from the front, so the first of several records with one id is found.
template<typename Record> qsizetype indexById(const QList<Record> &records, const QString &id)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records[i].id() == id)
            return i;
    }
    return -1;
}

} // namespace

Workspace::Workspace() : m_lists(defaultSmartLists())
{ }

void Workspace::sortNewestFirst(QList<TodoTask> &tasks)
{
    const auto newer = [](const TodoTask &a, const TodoTask &b) { return a.createdAt() > b.createdAt(); };
    // Tasks come back from the cache in the order they were kept: a look spares the sort and the
    // copy of a list shared with the document read.
    if (std::is_sorted(tasks.cbegin(), tasks.cend(), newer))
        return;
    // Stable, so tasks created at the same instant keep their order.
    std::stable_sort(tasks.begin(), tasks.end(), newer);
}

void Workspace::setTasksNewestFirst(QList<TodoTask> tasks)
{
    sortNewestFirst(tasks);
    setTasks(std::move(tasks));
}

qsizetype Workspace::folderIndex(const QString &id) const
{
    return indexById(m_folders, id);
}

qsizetype Workspace::listIndex(const QString &id) const
{
    return indexById(m_lists, id);
}

qsizetype Workspace::taskIndex(const QString &id) const
{
    // A scan is cheaper than building the table for the odd look-up after a command.
    constexpr int kScansBeforeIndex = 8;
    // The count restarts whenever the tasks are replaced: look-ups 1 to 8 scan, the ninth builds
    // the table and later ones use it. The counter and table are mutable, so this const method
    // writes to them.
    if (!m_taskIndex.byId && ++m_taskIndex.lookups <= kScansBeforeIndex)
        return indexById(m_tasks, id);
    if (!m_taskIndex.byId) {
        auto byId = std::make_shared<QHash<QString, qsizetype>>();
        byId->reserve(m_tasks.size());
        // Filled from the back so the first task of an id is written last and wins: for ids a, b,
        // a the table ends with a at 0, as a scan would give.
        for (qsizetype i = m_tasks.size() - 1; i >= 0; --i)
            byId->insert(m_tasks[i].id(), i);
        m_taskIndex.byId = std::move(byId);
    }
    return m_taskIndex.byId->value(id, -1);
}

qsizetype Workspace::indexOf(RecordKind kind, const QString &id) const
{
    switch (kind) {
    case RecordKind::folder:
        return folderIndex(id);
    case RecordKind::list:
        return listIndex(id);
    case RecordKind::task:
        return taskIndex(id);
    }
    return -1;
}

bool Workspace::hasCustomLists() const
{
    return std::any_of(m_lists.cbegin(), m_lists.cend(), [](const TodoList &l) { return !l.isSmart(); });
}

QString Workspace::smartThemesJson() const
{
    rapidjson::Document doc(rapidjson::kObjectType);
    auto &allocator = doc.GetAllocator();
    for (const TodoList &list : m_lists) {
        if (list.isSmart())
            doc.AddMember(Json::string(list.id(), allocator),
                          Json::string(scenicThemeName(list.themeId()), allocator), allocator);
    }
    return QString::fromUtf8(Json::toCompactText(doc));
}

void Workspace::applySmartThemes(QList<TodoList> &lists, const QString &json)
{
    if (json.isEmpty())
        return;
    const Json::ParseResult parsed = Json::parse(json.toUtf8());
    if (!parsed.ok() || !parsed.document.IsObject())
        return;
    for (TodoList &list : lists) {
        // A custom list keeps its theme even if the text has a member with its id.
        if (!list.isSmart())
            continue;
        const rapidjson::Value *name = Json::member(parsed.document, list.id().toUtf8().constData());
        if (name && name->IsString())
            list = list.copyWith({.themeId = scenicThemeFromName(Json::toQString(*name))});
    }
}

void Workspace::reset()
{
    m_folders = {};
    m_lists = defaultSmartLists();
    // Goes through setTasks and not a plain assignment, so the id table is dropped too.
    setTasks({});
}

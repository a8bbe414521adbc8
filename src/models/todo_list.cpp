/*
 * Copies a list's fields and overwrites the given ones; clearFolderId is tested first, so it beats
 * folderId.
 */
#include "models/todo_list.h"

TodoList TodoList::copyWith(const Changes &c) const
{
    Fields next = _f;
    if (c.title)
        next.title = *c.title;
    if (c.themeId)
        next.themeId = *c.themeId;
    if (c.clearFolderId)
        next.folderId.reset();
    else if (c.folderId)
        next.folderId = c.folderId;
    return TodoList(std::move(next));
}

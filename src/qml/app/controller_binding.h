// Points a view model at the controller: its changed() signal drives the model's refresh slot.
// Shared by every view model that a QML file hands the controller to.
#pragma once

#include "state/todo_controller.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace velkin {

// Replaces the model's controller and its connection; calls onChanged once for the new state.
// Returns false (and does nothing) when the controller is the one already held.
template<typename Model>
bool rebindController(Model *model, QPointer<TodoController> &current, QMetaObject::Connection &connection,
                      TodoController *next, void (Model::*onChanged)())
{
    if (current == next)
        return false;
    if (connection)
        QObject::disconnect(connection);
    current = next;
    if (next)
        connection = QObject::connect(next, &TodoController::changed, model, onChanged);
    (model->*onChanged)();
    return true;
}

} // namespace velkin

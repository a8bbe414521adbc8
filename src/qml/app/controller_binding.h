// Points a view model at the controller: the controller's change signals that concern the model
// drive its refresh slot, at most once per notification. Shared by every view model that a QML
// file hands the controller to.
#pragma once

#include "state/todo_controller.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

namespace velkin {

// Which of the controller's change signals a view follows.
enum ControllerSignal {
    workspaceSignal = 0x1,
    selectionSignal = 0x2,
    sessionSignal = 0x4,
    syncStatusSignal = 0x8,
};

// The connections of one view to one controller.
class ControllerConnection
{
public:
    void disconnect()
    {
        for (const QMetaObject::Connection &connection : std::as_const(m_connections))
            QObject::disconnect(connection);
        m_connections.clear();
    }
    explicit operator bool() const { return !m_connections.isEmpty(); }
    void add(QMetaObject::Connection connection) { m_connections.append(std::move(connection)); }

private:
    QList<QMetaObject::Connection> m_connections;
};

// Calls onChanged on receiver after each notification in which one of the signals fired: a
// notification that touches two of them still refreshes the view once.
template<typename Receiver, typename OnChanged>
ControllerConnection followController(TodoController *controller, Receiver *receiver, int which,
                                      OnChanged onChanged)
{
    ControllerConnection connection;
    const auto touched = std::make_shared<bool>(false);
    const auto mark = [touched] { *touched = true; };
    if (which & workspaceSignal)
        connection.add(QObject::connect(controller, &TodoController::workspaceChanged, receiver, mark));
    if (which & selectionSignal)
        connection.add(QObject::connect(controller, &TodoController::selectionChanged, receiver, mark));
    if (which & sessionSignal)
        connection.add(QObject::connect(controller, &TodoController::sessionChanged, receiver, mark));
    if (which & syncStatusSignal)
        connection.add(QObject::connect(controller, &TodoController::syncStatusChanged, receiver, mark));
    connection.add(
        QObject::connect(controller, &TodoController::changed, receiver, [touched, receiver, onChanged] {
            if (std::exchange(*touched, false))
                std::invoke(onChanged, receiver);
        }));
    return connection;
}

// Replaces the model's controller and its connections; calls onChanged once for the new state.
// Returns false (and does nothing) when the controller is the one already held.
template<typename Model>
bool rebindController(Model *model, QPointer<TodoController> &current, ControllerConnection &connection,
                      TodoController *next, void (Model::*onChanged)(), int which)
{
    if (current == next)
        return false;
    connection.disconnect();
    current = next;
    if (next)
        connection = followController(next, model, which, onChanged);
    (model->*onChanged)();
    return true;
}

} // namespace velkin

// A set of strings that keeps insertion order, with constant-time membership, insertion and removal.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

class OrderedIdSet
{
public:
    OrderedIdSet() = default;
    OrderedIdSet(std::initializer_list<QString> ids);

    // Appends id unless present; true when it was added.
    bool insert(const QString &id);
    // True when id was present.
    bool remove(const QString &id);
    bool contains(const QString &id) const { return _index.contains(id); }
    void clear();

    qsizetype size() const { return _index.size(); }
    bool isEmpty() const { return _index.isEmpty(); }
    // Members in insertion order.
    QStringList values() const;

    bool operator==(const OrderedIdSet &other) const { return values() == other.values(); }

private:
    struct Slot
    {
        QString id;
        bool live = true;
    };
    void compact();

    // A removed id leaves a dead slot, dropped once dead slots outnumber live ones.
    QList<Slot> _slots;
    QHash<QString, qsizetype> _index; // id -> slot position
};

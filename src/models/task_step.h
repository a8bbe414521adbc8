// One sub-step of a task: an immutable value; a changed step is a new copy.
#pragma once

#include <QString>

#include <rapidjson/fwd.h>

class TaskStep
{
public:
    TaskStep() = default;
    TaskStep(QString id, QString title, bool isCompleted = false)
        : _id(std::move(id)), _title(std::move(title)), _isCompleted(isCompleted)
    { }

    const QString &id() const { return _id; }
    const QString &title() const { return _title; }
    bool isCompleted() const { return _isCompleted; }

    TaskStep copyWith(bool isCompleted) const { return TaskStep(_id, _title, isCompleted); }

    bool operator==(const TaskStep &) const = default;

    // Step object {"id", "title", "isCompleted"}; see payload_codec.h for the reading rules and errors.
    rapidjson::Value toJson(rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator> &allocator) const;
    // map must be a JSON object. Throws PayloadTypeError for a wrong value type.
    static TaskStep fromJson(const rapidjson::Value &map);

private:
    QString _id;
    QString _title;
    bool _isCompleted = false;
};

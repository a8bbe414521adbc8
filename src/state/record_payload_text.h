// The payload text a record is written to the backend with. A realtime event that carries back
// exactly this text for the row is this device's own write coming back.
#pragma once

#include "models/json.h"

#include <QByteArray>

template<typename Record> QByteArray recordPayloadText(const Record &record)
{
    rapidjson::Document document;
    return Json::toCompactText(record.toPayloadJson(document.GetAllocator()));
}

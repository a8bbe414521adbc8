#include "services/appwrite/appwrite_exception.h"

using namespace Qt::StringLiterals;

namespace appwrite {

AppwriteException::AppwriteException(QString message, QString type, std::optional<int> code,
                                     QByteArray response)
    : _message(std::move(message)), _type(std::move(type)), _code(code), _response(std::move(response))
{
    _what = toString().toUtf8();
}

QString AppwriteException::toString() const
{
    if (_message.isEmpty())
        return u"AppwriteException"_s;
    // Without a type the text goes straight to the message: no ", " in front of it.
    const QString typePart = _type.isEmpty() ? QString() : _type + u", "_s;
    return u"AppwriteException: "_s + typePart + _message + u" ("_s + QString::number(_code.value_or(0))
        + u")"_s;
}

} // namespace appwrite

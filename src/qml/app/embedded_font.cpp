#include "qml/app/embedded_font.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QResource>

namespace velkin {

int addEmbeddedFont(const QString &resourcePath)
{
    const QResource resource(resourcePath);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
        // The resource's bytes live as long as the binary: the database may keep pointing at them.
        return QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
    }
    return QFontDatabase::addApplicationFont(resourcePath);
}

} // namespace velkin

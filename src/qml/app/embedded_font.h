// Registers a font embedded in the app's resources. Qt's addApplicationFont() reads a resource file
// into a heap copy, and FreeType reads it once more for each face it opens; a font stored
// uncompressed is handed over in place instead, so its bytes stay in the mapped binary, where only
// the tables in use are paged in.
#pragma once

#include <QString>

namespace velkin {

// The font database's id for the font at `resourcePath` (":/..."), or -1 when it could not be added.
int addEmbeddedFont(const QString &resourcePath);

} // namespace velkin

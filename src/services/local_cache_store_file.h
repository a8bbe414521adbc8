// The file work of the offline cache: replacing the cache file so that a crash at any moment leaves
// either the previous or the new content on disk, reading it back, and removing it.
// Called on the cache writer's thread only.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <optional>

class QSaveFile;

namespace LocalCacheFile {

// The step that puts a fully written and flushed temporary file in the cache file's place.
// Tests replace it to play a platform that refuses the rename (for example a cache file held open
// by another program on Windows).
class Replacer
{
public:
    enum class Result { replaced, renameFailed, failed };
    virtual ~Replacer() = default;
    // file is open and fully written. The default commits it: flush to disk, rename over the old file.
    virtual Result commit(QSaveFile &file) const;
};

const Replacer &defaultReplacer();

enum class WriteOutcome {
    replaced, // the new content took the old file's place in one rename
    wroteDirectly, // the rename was refused; the content was written into the cache file itself
    failed, // nothing changed on disk (apart from a leftover temporary file)
};

// Writes content (the pieces one after another) to a temporary file beside path, flushes it to
// disk, renames it over path and syncs the directory. When the rename is refused, writes path
// directly (flushed to disk) and removes path + ".tmp". The directory must exist.
WriteOutcome write(const QString &path, const QByteArrayList &content,
                   const Replacer &replacer = defaultReplacer());
inline WriteOutcome write(const QString &path, const QByteArray &content,
                          const Replacer &replacer = defaultReplacer())
{
    return write(path, QByteArrayList {content}, replacer);
}

// The whole content of path; none when it is missing or unreadable.
std::optional<QByteArray> read(const QString &path);

// Removes path, path + ".tmp" and temporary files that a crash left behind; errors are ignored.
void remove(const QString &path);

// Keeps directory (created when missing) and the file at path, when it exists, private to the
// user: modes wider than 0700 and 0600 are narrowed. POSIX only; elsewhere the directory's own
// access rules apply.
void makePrivate(const QString &directory, const QString &path);

// path + ".tmp": the fixed temporary name that other writers of this file use; a leftover one is
// removed by remove() and by a write that falls back to writing directly.
QString temporaryPath(const QString &path);

} // namespace LocalCacheFile

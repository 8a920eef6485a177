#pragma once

#include <QString>

// How parameter values name files: a relative path is always taken against the workspace's base directory, never
// against the folder the host was started in, so a value means the same file (or the same missing file) from
// anywhere. A value may be a comma-joined list; each entry is a path of its own.
class BasePaths
{
public:
    // Only a text with a folder step or a suffix is looked up as a file: a protocol of thousands of counts and
    // bounds needs no file system call per value.
    static bool LooksLikePath(const QString& entry);
    // The value as loading and a typed text store it: every relative entry under which something exists in the
    // base directory (a file, a folder, a FIFO, a link, even a broken one) made absolute; the rest as they are.
    static QString Resolved(const QString& baseDirectory, const QString& value);
    // Where a relative entry that looks like a path lies, whether it exists or not; any other entry as it is.
    static QString Located(const QString& baseDirectory, const QString& entry);
    // The value as saving writes it: every absolute entry inside the base directory under which something exists
    // written relative to it, so that a moved workspace still names its own files and loading resolves it back.
    static QString Stored(const QString& baseDirectory, const QString& value);

private:
    static bool Exists(const QString& path);
};

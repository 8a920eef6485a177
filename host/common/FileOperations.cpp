/*
 * Answers whether a host Path names an existing non-directory, using QFileInfo.
 */
#include "common/FileOperations.h"

#include "common/Path.h"

#include <QFileInfo>
#include <QString>

namespace FileOperations {

bool Exists(const Path& path)
{
    // An empty path answers false at once.
    if (path.IsEmpty())
        return false;
    const QFileInfo info(QString::fromStdWString(path.AsWString()));
    return info.exists() && !info.isDir();
}

}

#include "common/FileOperations.h"

#include "common/Path.h"

#include <QFileInfo>
#include <QString>

namespace FileOperations {

bool Exists(const Path& path)
{
    return !path.IsEmpty() && QFileInfo::exists(QString::fromStdWString(path.AsWString()));
}

}

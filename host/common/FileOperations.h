#pragma once

#include "OrraHostExport.h"

class Path;

namespace FileOperations {

// True when the path names an existing file or directory.
ORRAHOST_EXPORT bool Exists(const Path& path);

}

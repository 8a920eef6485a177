#pragma once

#include "OrraHostExport.h"

class Path;

namespace FileOperations {

// True when the path names an existing file; a directory is no file, so it answers false as a missing one does.
ORRAHOST_EXPORT bool Exists(const Path& path);

}

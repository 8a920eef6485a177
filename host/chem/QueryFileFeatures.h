#pragma once

#include "OrraHostExport.h"

#include <QStringList>

#include <string>
#include <string_view>

// A feature entry names one feature of a query: its 1-based number, a colon and its name ("3:HYDROPHOBIC").
// Replaces entry with the entry's bytes; the name's encoding is the caller's.
ORRAHOST_EXPORT void ComposeFeatureEntry(long long number, std::string_view name, std::string& entry);

// The feature entries of the " FIT " lines of a query file, in file order; the numbering restarts at 1 on each
// such line. Only regular files are read; anything that cannot be read gives an empty list. The plug-in's editors
// offer and count these features, and orra-host explains a query file's use by the same count.
ORRAHOST_EXPORT QStringList ReadQueryFileFeatures(const std::string& path);

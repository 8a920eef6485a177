#pragma once

#include <QStringList>

#include <string>
#include <string_view>

// A feature entry names one feature of a query: its 1-based number, a colon and its name ("3:HYDROPHOBIC").
// Replaces entry with the entry's bytes; the name's encoding is the caller's.
void ComposeFeatureEntry(long long number, std::string_view name, std::string& entry);

// The feature entries of the " FIT " lines of a query file, in file order; the numbering restarts at 1 on each
// such line. Only regular files are read; anything that cannot be read gives an empty list.
QStringList ReadQueryFileFeatures(const std::string& path);

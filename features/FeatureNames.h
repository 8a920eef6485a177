#pragma once

#include "support/ResourceId.h"

#include <string>
#include <vector>

class Path;

// The default dictionary's full path (base / "Quillon" / "conf" / "Dictionary.chm"), or the empty text when the
// host reports the file as unavailable. Asks the host anew on every call.
std::wstring GetDefaultDictionaryPath();

// The built-in names of the dialogs with and without counts, as resource identifiers in row order.
const std::vector<ResourceId>& CountedFeatureNameIds();
// The built-in names of the fingerprint dialog, as resource identifiers in row order.
const std::vector<ResourceId>& FingerprintFeatureNameIds();

// Filters of the default dictionary's names: every name, or only the custom fingerprint features.
bool IsAnyFeatureName(const std::string& name);
bool IsCustomFeatureName(const std::string& name);

// Appends the built-in names, then the default dictionary's names that the filter keeps, in the dictionary's
// order. Reads the dictionary file on every call; lets the dictionary's exceptions pass.
void AppendFeatureNames(const std::vector<ResourceId>& builtInIds, bool (*keepsDictionaryName)(const std::string&),
                        std::vector<std::wstring>& names);

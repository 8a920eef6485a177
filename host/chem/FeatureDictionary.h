#pragma once

#include "OrraHostExport.h"

#include <string>
#include <vector>

class Path;

// The pharmacophore feature functions that a dictionary file defines.
//
// The file is UTF-8 text read line by line. Blank lines and lines whose first non-blank character is '#' are
// ignored. Every other line is "FUNCTION <name>": the keyword, blanks, and a name made of ASCII letters, digits,
// '_' and '-' (blanks are spaces and tabs; surrounding blanks and a CR before the line end are allowed). A name
// defined again is ignored, so each name is listed once, at its first definition.
class ORRAHOST_EXPORT FeatureDictionary
{
public:
    FeatureDictionary();
    ~FeatureDictionary();

    // Reads directory/fileName. With replace true the definitions of earlier scans are dropped first; with false
    // the file's definitions follow them. A missing file, or a directory in its place, defines nothing. Throws
    // Common::Exception naming the file, and the line for a malformed one, when the file cannot be read or parsed;
    // the dictionary is then unchanged.
    void Scan(const Path& directory, const std::wstring& fileName, bool replace);

    // Appends the names of the defined functions to names, in the order of their definition.
    void GetFunctionNames(std::vector<std::string>& names) const;

private:
    std::vector<std::string> m_functionNames;
};

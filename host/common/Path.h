#pragma once

#include "OrraHostExport.h"

#include <string>

// A file-system path in the host's notation ('/' separated).
class ORRAHOST_EXPORT Path
{
public:
    Path();
    // Joins a directory and a file name; either may be empty.
    Path(const std::wstring& directory, const std::wstring& fileName);

    // Adds one component. With addSeparator true a '/' is put between the path and the component when needed.
    Path& Append(const std::wstring& component, bool addSeparator);

    bool IsEmpty() const;
    // UTF-8 text of the path.
    std::string AsString() const;
    const std::wstring& AsWString() const;

    // Splits at the last '/': "dir/name.chm" gives "dir" and "name.chm"; a bare name gives an empty directory.
    static void SplitPath(const Path& path, Path& directory, Path& fileName);

    bool operator==(const Path& other) const;

private:
    std::wstring m_text;
};

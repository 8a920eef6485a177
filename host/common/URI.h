#pragma once

#include "OrraHostExport.h"

#include <string>

class Path;

// A resource locator: a scheme and a path.
class ORRAHOST_EXPORT URI
{
public:
    URI();
    URI(const std::string& scheme, const std::wstring& path);

    bool IsEmpty() const;
    const std::string& GetScheme() const;
    const std::wstring& GetPath() const;
    // "scheme://path" for absolute paths, "scheme:path" otherwise; empty for an empty URI.
    std::string ToString() const;

    bool operator==(const URI& other) const;

private:
    std::string m_scheme;
    std::wstring m_path;
};

ORRAHOST_EXPORT URI URIFromPath(const Path& path, const std::string& scheme);
ORRAHOST_EXPORT Path PathFromURI(const URI& uri);

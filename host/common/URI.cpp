/*
 * Holds a scheme and a wide path, renders them as UTF-8 text, and converts to and from Path. Only
 * the path text carries over into a Path.
 */
#include "common/URI.h"

#include "common/Path.h"
#include "common/TextConversion.h"

URI::URI() = default;

URI::URI(const std::string& scheme, const std::wstring& path)
    : m_scheme(scheme)
    , m_path(path)
{
}

bool URI::IsEmpty() const
{
    return m_path.empty();
}

const std::string& URI::GetScheme() const
{
    return m_scheme;
}

const std::wstring& URI::GetPath() const
{
    return m_path;
}

std::string URI::ToString() const
{
    if (IsEmpty())
        return std::string();
    const std::string separator = m_path.front() == L'/' ? "://" : ":";
    return m_scheme + separator + Common::ToSString(m_path);
}

bool URI::operator==(const URI& other) const
{
    return m_scheme == other.m_scheme && m_path == other.m_path;
}

URI URIFromPath(const Path& path, const std::string& scheme)
{
    return URI(scheme, path.AsWString());
}

Path PathFromURI(const URI& uri)
{
    return Path(uri.GetPath(), std::wstring());
}

/*
 * Holds a path as one wide string with '/' separators. Append inserts a separator only between two
 * non-empty parts that are not already joined by one, and SplitPath cuts at the last '/'.
 */
#include "common/Path.h"

#include "common/TextConversion.h"

Path::Path() = default;

Path::Path(const std::wstring& directory, const std::wstring& fileName)
    : m_text(directory)
{
    if (!fileName.empty())
        Append(fileName, true);
}

Path& Path::Append(const std::wstring& component, bool addSeparator)
{
    // "dir" plus "a.chm" gives "dir/a.chm"; "dir/" plus "a.chm", or "dir" plus "/a.chm", adds no
    // second slash.
    if (addSeparator && !m_text.empty() && m_text.back() != L'/' && !component.empty() && component.front() != L'/')
        m_text += L'/';
    m_text += component;
    return *this;
}

bool Path::IsEmpty() const
{
    return m_text.empty();
}

std::string Path::AsString() const
{
    return Common::ToSString(m_text);
}

const std::wstring& Path::AsWString() const
{
    return m_text;
}

void Path::SplitPath(const Path& path, Path& directory, Path& fileName)
{
    const std::wstring& text = path.m_text;
    const std::wstring::size_type slash = text.rfind(L'/');
    if (slash == std::wstring::npos) {
        directory = Path();
        fileName = Path(text, std::wstring());
        return;
    }
    // The root directory keeps its slash.
    directory = Path(text.substr(0, slash == 0 ? 1 : slash), std::wstring());
    // A trailing slash gives an empty file name: "dir/" splits into "dir" and "", and "/a" into
    // "/" and "a".
    fileName = Path(text.substr(slash + 1), std::wstring());
}

bool Path::operator==(const Path& other) const
{
    return m_text == other.m_text;
}

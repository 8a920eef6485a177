/*
 * Adds the raising source file and line to Exception's message; both are stored as given and read
 * back unchanged.
 */
#include "common/OrraException.h"

namespace Common {

OrraException::OrraException(const std::string& sourceFile, int line, const std::wstring& message)
    : Exception(message)
    , m_sourceFile(sourceFile)
    , m_line(line)
{
}

const std::string& OrraException::GetSourceFile() const
{
    return m_sourceFile;
}

int OrraException::GetLine() const
{
    return m_line;
}

}

#pragma once

#include "common/Exception.h"

namespace Common {

// An exception that also records where in the source it was raised.
class ORRAHOST_EXPORT OrraException : public Exception
{
public:
    OrraException(const std::string& sourceFile, int line, const std::wstring& message);

    const std::string& GetSourceFile() const;
    int GetLine() const;

private:
    std::string m_sourceFile;
    int m_line;
};

}

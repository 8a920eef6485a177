/*
 * Converts between UTF-8 narrow strings and wide strings by going through QString.
 */
#include "common/TextConversion.h"

#include <QString>

namespace Common {

std::string ToSString(const std::wstring& text)
{
    return QString::fromStdWString(text).toStdString();
}

std::wstring ToWString(const std::string& text)
{
    return QString::fromStdString(text).toStdWString();
}

}

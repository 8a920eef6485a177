/*
 * Keeps the wide message and a narrow copy made at construction, so what() returns a pointer that
 * stays valid for the exception's lifetime.
 */
#include "common/Exception.h"

#include "common/TextConversion.h"

namespace Common {

Exception::Exception(const std::wstring& message)
    : m_message(message)
    , m_narrowMessage(ToSString(message))
{
}

Exception::~Exception() = default;

const std::wstring& Exception::GetMessageText() const
{
    return m_message;
}

const char* Exception::what() const noexcept
{
    return m_narrowMessage.c_str();
}

}

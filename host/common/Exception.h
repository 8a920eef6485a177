#pragma once

#include "OrraHostExport.h"

#include <exception>
#include <string>

namespace Common {

// Base of every failure the host reports; carries a user-facing wide message.
class ORRAHOST_EXPORT Exception : public std::exception
{
public:
    explicit Exception(const std::wstring& message);
    ~Exception() override;

    const std::wstring& GetMessageText() const;
    const char* what() const noexcept override;

private:
    std::wstring m_message;
    std::string m_narrowMessage;
};

}

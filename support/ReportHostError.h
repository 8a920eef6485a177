#pragma once

#include <string>

namespace Common {
class Exception;
}

// Shows a text to the user through the application's message service, as an application-modal error with an
// OK button.
void ShowUserMessage(const std::wstring& text);

// Shows a host failure's message the same way.
void ReportHostError(const Common::Exception& error);

#pragma once

namespace Common {
class Exception;
}

// Shows a host failure to the user through the application's message service, as an application-modal error
// with an OK button.
void ReportHostError(const Common::Exception& error);

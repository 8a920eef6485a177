#pragma once

#include "support/ResourceId.h"

#include <QString>

#include <string>

// The text of a plug-in resource string, from the host's string service; empty for an identifier without one.
std::wstring LoadResourceString(ResourceId id);

// The same text as Qt text, for widget captions.
QString LoadResourceText(ResourceId id);

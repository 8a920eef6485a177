#pragma once

#include <QString>

#include <cstdint>
#include <string>

// The plug-in's string table; identifiers are (table number << 16) + index.
constexpr std::uint32_t ResourceTableNumber = 217;

// The text of a plug-in resource string, from the host's string service.
std::wstring LoadResourceString(std::uint32_t id);

// The same text as Qt text, for widget captions.
QString LoadResourceText(std::uint32_t id);

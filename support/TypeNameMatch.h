#pragma once

#include <initializer_list>

class ParameterType;

// True when the type's name equals one of the names exactly (case-sensitive); the name is fetched anew for
// each comparison, in the order given.
bool MatchesTypeName(const ParameterType& type, std::initializer_list<const wchar_t*> names);

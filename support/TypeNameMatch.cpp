/*
 * Tests a type's supporters-type name against candidate names; an empty list gives false.
 */
#include "support/TypeNameMatch.h"

#include "parameters/ParameterType.h"

bool MatchesTypeName(const ParameterType& type, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* name : names) {
        if (type.GetDatasetSupportersType() == name)
            return true;
    }
    return false;
}

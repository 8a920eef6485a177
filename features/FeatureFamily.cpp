/*
 * Makes the name column, typed as wide text with an empty initial value, and integer count
 * columns.
 */
#include "features/FeatureFamily.h"

FeatureColumn NameColumn(ResourceId title)
{
    return FeatureColumn{title, &typeid(std::wstring), boost::any()};
}

FeatureColumn CountColumn(ResourceId title, int initialValue)
{
    return FeatureColumn{title, &typeid(int), initialValue};
}

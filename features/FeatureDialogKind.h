#pragma once

#include "support/ResourceId.h"

#include <boost/any.hpp>

#include <string>
#include <typeinfo>
#include <vector>

class InMemoryDataProvider;

// What sets one feature dialog apart from the others; FeatureTableDialog does the rest.
struct FeatureDialogKind
{
    // A table column. Column 0 holds the feature names and carries the check boxes; later columns start with
    // initialValue and are edited with the table library's integer editor.
    struct Column
    {
        ResourceId titleId;
        const std::type_info& dataType;
        boost::any initialValue;
    };

    // One entry of a value text as read: the name of the rows it selects and the values it gives to columns 1
    // onwards.
    struct Entry
    {
        std::wstring name;
        std::vector<boost::any> cells;
    };

    ResourceId helpTopicId;
    ResourceId titleId;
    const std::vector<ResourceId>& builtInNameIds;
    bool (*keepsDictionaryName)(const std::string& name);
    std::vector<Column> columns;
    bool hasSelectAllButtons;
    // Reads one non-empty comma-separated entry; false when it selects nothing.
    bool (*readEntry)(const std::wstring& text, Entry& entry);
    // The value text entry of a selected row.
    std::wstring (*rowEntry)(const InMemoryDataProvider& provider, int row);
};

#pragma once

#include "support/ResourceId.h"

#include <boost/any.hpp>

#include <string>
#include <typeinfo>
#include <vector>

class InMemoryDataProvider;

// A table column of a feature dialog. Column 0 holds the feature names and carries the check boxes; later columns
// start with their initial value and are edited with the table library's integer editor.
struct FeatureColumn
{
    ResourceId title;
    const std::type_info* dataType;
    boost::any initialValue;
};

// The name column.
FeatureColumn NameColumn(ResourceId title);
// A count column starting at initialValue.
FeatureColumn CountColumn(ResourceId title, int initialValue);

// One entry of a value text as read: the name of the rows it selects and the values it gives to columns 1 onwards.
struct FeatureEntry
{
    std::wstring name;
    std::vector<boost::any> cells;
};

// Everything that sets one family of feature parameters apart: its type text, its dialog's texts, rows, columns
// and buttons, and how its value text is read and written. FeatureTableDialog and FeatureTypePropEditor do the rest.
struct FeatureFamily
{
    // The parameter type text that the family's editor accepts.
    const wchar_t* typeName = L"";
    ResourceId title = ResourceId::FeaturesTitle;
    ResourceId helpTopic = ResourceId::FeaturesHelpTopic;
    // The built-in feature names, in row order, before the dictionary's.
    std::vector<ResourceId> builtInNames;
    // Which of the default dictionary's names become rows.
    bool (*keepsDictionaryName)(const std::string& name) = nullptr;
    std::vector<FeatureColumn> columns;
    bool hasSelectAllButtons = false;
    // Reads one non-empty comma-separated entry of a value text; false when it selects nothing.
    bool (*readEntry)(const std::wstring& text, FeatureEntry& entry) = nullptr;
    // The value text entry of a selected row.
    std::wstring (*rowEntry)(const InMemoryDataProvider& provider, int row) = nullptr;
    // After the user edited the cell in column of the row: brings the row's cells to what rowEntry writes, so the
    // table shows what OK stores. Null when a family's cells need no correction.
    void (*fitEditedRow)(InMemoryDataProvider& provider, int row, int column) = nullptr;
};

#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Tells whether an SD record's text holds a data item ("> <NAME>" and its value on the next line) of a given name
// whose value starts with a given text, without parsing the record; so that a search by value can run over the
// bytes of a million records.
class DataItemFinder
{
public:
    DataItemFinder(std::string name, std::string value);

    // From "<NAME> value" (or "<NAME>value") as typed in a find box; none for other texts.
    static std::optional<DataItemFinder> FromQuery(const std::string& query);

    bool Matches(const char* record, std::size_t length) const;

private:
    std::string m_tag;
    std::string m_value;
};

#pragma once

#include <istream>

struct ScannedRecord;

// Finds the records of a format without a boundary rule by reading (parsing) them one after the other. The room that
// parses supplies it, so that cutting files into records needs no chemistry toolkit.
class RecordStreamReader
{
public:
    virtual ~RecordStreamReader() = default;

    // False when no reader knows the file's format.
    virtual bool HasFormat() const = 0;
    // The next record of the stream into record (its title, and what was parsed); false at the end of the stream.
    // more is false when a failed record leaves no way to the next one.
    virtual bool Next(std::istream& input, ScannedRecord& record, bool& more) = 0;
};

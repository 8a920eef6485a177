#pragma once

#include "app/chemistry/RecordParser.h"
#include "app/records/RecordStreamReader.h"

#include <QString>

// Finds the records of a format without a boundary rule by parsing them with the format's parser; the records
// come out parsed already.
class ParsingRecordReader : public RecordStreamReader
{
public:
    explicit ParsingRecordReader(const QString& path);

    bool HasFormat() const override;
    bool Next(std::istream& input, ScannedRecord& record, bool& more) override;

private:
    RecordParser m_parser;
};

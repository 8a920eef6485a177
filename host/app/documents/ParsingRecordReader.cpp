/*
 * Adapts a RecordParser to a RecordStreamReader. Each Next call parses one whole record and hands
 * it on inside the ScannedRecord, with its title copied out.
 */
#include "app/documents/ParsingRecordReader.h"

#include "app/records/RecordScanner.h"

#include <memory>

ParsingRecordReader::ParsingRecordReader(const QString& path)
    : m_parser(path)
{
}

bool ParsingRecordReader::HasFormat() const
{
    return m_parser.HasFormat();
}

bool ParsingRecordReader::Next(std::istream& input, ScannedRecord& record, bool& more)
{
    // A new shared record on every call; when parsing fails it is dropped and record is left
    // untouched.
    auto parsed = std::make_shared<ParsedRecord>();
    if (!m_parser.ParseNext(input, *parsed, more))
        return false;
    record.title = parsed->title;
    record.parsed = std::move(parsed);
    return true;
}

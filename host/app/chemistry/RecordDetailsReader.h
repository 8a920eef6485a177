#pragma once

#include <memory>
#include <string>

struct RecordDetails;

namespace OpenBabel {
class OBMol;
}

// Takes from a record just read by Open Babel what the data model's records do not hold: SD data items, isotopes,
// R-group numbers, wedge and hash bonds, and the file's own atom numbers (PDB serials from Open Babel; V3000 and MOL2
// atom ids from the record's text, which Open Babel does not keep). Null when the record has none of them.
class RecordDetailsReader
{
public:
    // The record's text, for SD and MOL2 files; empty for formats read as a whole stream. bondOrdersGuessed: the
    // format states none.
    static std::shared_ptr<const RecordDetails> Read(const OpenBabel::OBMol& mol, const std::string& recordText,
                                                     bool bondOrdersGuessed);
};

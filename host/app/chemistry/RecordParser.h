#pragma once

#include "app/chemistry/ChemicalGraph.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

struct RecordDetails;

namespace OpenBabel {
class OBConversion;
class OBFormat;
}

// One record as Open Babel read it: atoms in file order and bonds by 0-based atom positions; or why it could not be
// read. Notes are Open Babel's warnings about a record that did load.
struct ParsedRecord
{
    struct AtomData
    {
        std::string element;
        double x = 0;
        double y = 0;
        double z = 0;
        int charge = 0;
    };

    bool read = false;
    std::string title;
    std::vector<AtomData> atoms;
    std::vector<std::array<std::uint32_t, 3>> bonds;
    // What the file says beyond the atoms and bonds (data items, stereo, its own atom numbers); null for nothing.
    std::shared_ptr<const RecordDetails> details;
    // The molecule as the file states it, for drawing it: hydrogen counts, radicals and stereo as well.
    ChemicalGraph graph;
    QString problem;
    QStringList notes;
};

// Parses records of one format with Open Babel, under its lock. Whatever Open Babel throws becomes the record's
// problem.
class RecordParser
{
public:
    // The format by the path's extension, without a final ".gz".
    explicit RecordParser(const QString& path);
    ~RecordParser();

    RecordParser(const RecordParser&) = delete;
    RecordParser& operator=(const RecordParser&) = delete;

    bool HasFormat() const;
    // The file name extensions of every format Open Babel reads ("sdf", "mol2", ...), lower case, sorted.
    static QStringList ReadableExtensions();
    ParsedRecord Parse(const std::string& bytes) const;
    // The next record of a stream, for formats whose records are found by reading them; false at the end of the
    // stream. more is false when a failed record leaves no way to the next one.
    bool ParseNext(std::istream& input, ParsedRecord& record, bool& more);

private:
    OpenBabel::OBFormat* Format() const;

    std::string m_fileName;
    mutable OpenBabel::OBFormat* m_format = nullptr;
    mutable bool m_formatLooked = false;
    // Kept across the records of one stream: XML formats keep their reader's place in it.
    std::unique_ptr<OpenBabel::OBConversion> m_streamConversion;
};

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QString;
struct ParsedRecord;

// How a molecule file is cut into records before anything parses it.
enum class RecordFormat
{
    Sdf,     // a record ends at a line that starts with "$$$$"
    Mol2,    // a record starts at a line that starts with "@<TRIPOS>MOLECULE"
    Pdb,     // a record (model) ends at an "ENDMDL" or "END" line; PDB, ENT, PQR, PDBQT
    Xyz,     // an atom count line, a title line, then that many atom lines
    Hin,     // "mol" ... "endmol"
    Lines,   // one record per non-blank line (SMILES and the other line notations)
    Generic, // no boundary rule: Open Babel finds the records while it reads them
};

// One record found in the file: its bytes [offset, offset + length) of the (uncompressed) file, the title that
// names its molecule, and what is wrong with it when the scan already sees it.
struct ScannedRecord
{
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::string title;
    std::string problem;
    // Set for formats without a boundary rule, whose records are parsed while they are found.
    std::shared_ptr<const ParsedRecord> parsed;
};

// Finds record boundaries in a stream of bytes handed in blocks of any size, by the rules of the format. A line or
// a boundary that straddles two blocks is seen exactly once. CRLF line ends are accepted.
class RecordScanner
{
public:
    // By the extension, without a final ".gz".
    static RecordFormat FormatOf(const QString& path);

    explicit RecordScanner(RecordFormat format);

    void AddBytes(const char* data, std::size_t size);
    // The end of the data: the last line and record are closed.
    void Finish();
    // Records completed since the last call, in file order.
    std::vector<ScannedRecord> TakeRecords();

private:
    struct Line
    {
        const char* text;
        std::size_t length; // without '\r' and '\n'; at most MaxKeptLine for very long lines
        std::uint64_t offset;
        std::uint64_t end; // just past the line's '\n'
    };
    // One of the first lines of a record, where an SD record's title and counts line are.
    struct HeaderLine
    {
        std::uint64_t offset = 0;
        bool blank = true;
    };
    static constexpr std::size_t HeaderLines = 8;
    struct OpenRecord
    {
        bool open = false;
        std::uint64_t offset = 0;
        std::uint64_t end = 0;
        bool hasContent = false;
        bool complete = false;
        long long expectedLines = -1;
        // Kept without their text, so that a record costs no allocation: only the first non-blank one can name an
        // SD record's molecule, and title holds its text.
        std::array<HeaderLine, HeaderLines> header;
        std::size_t headerLines = 0;
        std::size_t firstFilledLine = HeaderLines;
        // The last header line is the counts line.
        bool counted = false;
        std::string title;

        // Lines past the counts line cannot change an SD record's title or start.
        bool InSdfHeader() const { return headerLines < HeaderLines && !counted; }
    };

    // Where line-by-line scanning goes on from position (at a line start, at file offset offset).
    const char* SkipSdfBody(const char* position, const char* end, std::uint64_t offset);
    // Gathers the part of a line that continues in the next block.
    void KeepPartial(const char* text, std::size_t length, std::uint64_t offset);
    void TakeLine(const char* text, std::size_t length, std::uint64_t offset, std::uint64_t end);
    void SdfLine(const Line& line);
    void SdfHeaderLine(const Line& line);
    void Mol2Line(const Line& line);
    void PdbLine(const Line& line);
    void XyzLine(const Line& line);
    void HinLine(const Line& line);
    void LinesLine(const Line& line);
    void Start(const Line& line);
    void Close(std::uint64_t end);
    void CloseSdf(OpenRecord& record, std::uint64_t end);
    void Emit(std::uint64_t offset, std::uint64_t end, std::string title, std::string problem);

    RecordFormat m_format;
    OpenRecord m_record;
    std::vector<ScannedRecord> m_records;
    std::string m_partial;
    std::uint64_t m_partialOffset = 0;
    std::uint64_t m_partialLength = 0;
    std::uint64_t m_seen = 0;
};

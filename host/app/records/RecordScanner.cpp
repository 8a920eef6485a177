/*
 * Cuts a stream of bytes, fed in blocks of any size, into records by rules about line starts,
 * without parsing them. AddBytes splits each block into lines and copies only a line that
 * straddles two blocks. TakeLine sends each line to its format's handler, which opens, extends and
 * closes the one record held in m_record. Close turns that record into a ScannedRecord with
 * offset, length, title and, when it is cut short, a problem; records queue until TakeRecords.
 * Offsets count every byte ever added, so blocks must come in file order, with Finish called once
 * at the end.
 */
#include "app/records/RecordScanner.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Only a line's start decides anything; a file without line breaks must not be held whole.
constexpr std::size_t MaxKeptLine = 4096;
// Titles are kept to this many bytes.
constexpr std::size_t MaxTitle = 256;

// Compares only the prefix's length, so the text need not be terminated.
bool StartsWith(const char* text, std::size_t length, const char* prefix)
{
    const std::size_t size = std::strlen(prefix);
    return length >= size && std::memcmp(text, prefix, size) == 0;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool IsBlank(const char* text, std::size_t length)
{
    return std::all_of(text, text + length, [](char c) { return IsSpace(c); });
}

std::string Trimmed(const char* text, std::size_t length)
{
    const char* begin = std::find_if_not(text, text + length, IsSpace);
    const char* end = text + length;
    while (end > begin && IsSpace(*(end - 1)))
        --end;
    // The text is trimmed over its whole length and the result is then cut to MaxTitle bytes.
    return std::string(begin, std::min<std::size_t>(static_cast<std::size_t>(end - begin), MaxTitle));
}

bool IsCountsLine(const char* text, std::size_t length)
{
    const std::string_view line(text, length);
    // A line naming either molfile version counts as a counts line; SdfHeaderLine passes at most
    // MaxTitle bytes of it.
    return line.find("V2000") != std::string_view::npos || line.find("V3000") != std::string_view::npos;
}

bool IsPdbEnd(const char* text, std::size_t length)
{
    // "END" ends a model only as a whole word: "END" alone or followed by a blank matches, but
    // "ENDROOT" or "ENDBRANCH" does not.
    return StartsWith(text, length, "ENDMDL") ||
           (StartsWith(text, length, "END") && (length == 3 || IsSpace(text[3])));
}

// The record name of a PDB line decides how well its text names the molecule.
int PdbTitleRank(const char* text, std::size_t length)
{
    if (StartsWith(text, length, "COMPND"))
        return 3;
    if (StartsWith(text, length, "HEADER"))
        return 2;
    if (StartsWith(text, length, "MODEL"))
        return 1;
    return 0;
}

// The ligand's name in a docking program's "REMARK  Name = ligand", which names a PDBQT record best (Open Babel
// titles it so too); empty for any other line.
std::string PdbqtName(const char* text, std::size_t length)
{
    // Shorter lines have returned here, so text + 6 stays within the line; "REMARK  Name =
    // aspirin" gives "aspirin".
    if (!StartsWith(text, length, "REMARK"))
        return {};
    const std::string rest = Trimmed(text + 6, length - 6);
    if (rest.compare(0, 4, "Name") != 0)
        return {};
    const std::string value = Trimmed(rest.data() + 4, rest.size() - 4);
    if (value.empty() || value.front() != '=')
        return {};
    return Trimmed(value.data() + 1, value.size() - 1);
}

// The first line in [begin, end) that starts with the text, found from a character the text holds (one that is rare
// in SD records, so that memchr does most of the work); begin is a line start. Null when there is none.
const char* FindLineStart(const char* begin, const char* end, const char* text, std::size_t rare)
{
    // at starts rare characters in, so the line start, found - rare, never lies before begin. For
    // "M  END" with rare 3, memchr looks for 'E' and checks the line three bytes back.
    const std::size_t size = std::strlen(text);
    for (const char* at = begin + rare; at < end;) {
        const char* found = static_cast<const char*>(std::memchr(at, text[rare], static_cast<std::size_t>(end - at)));
        if (!found)
            return nullptr;
        const char* line = found - rare;
        // A match counts only at a line start, and only if the whole text fits before end.
        if ((line == begin || line[-1] == '\n') && static_cast<std::size_t>(end - line) >= size &&
            std::memcmp(line, text, size) == 0)
            return line;
        at = found + 1;
    }
    return nullptr;
}

// "12" alone on a line; -1 otherwise.
long long AtomCount(const char* text, std::size_t length)
{
    // At most nine digits, so stoll cannot overflow: " 12 " gives 12, while "12 atoms" or "" gives
    // -1.
    const std::string trimmed = Trimmed(text, length);
    if (trimmed.empty() || trimmed.size() > 9 ||
        !std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoll(trimmed);
}

// mol 1 "name"
std::string HinName(const char* text, std::size_t length)
{
    // "mol 1 \"benzene\"" gives "benzene"; without two quotes the name is empty.
    const std::string line(text, length);
    const std::string::size_type open = line.find('"');
    const std::string::size_type close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos)
        return std::string();
    return Trimmed(line.data() + open + 1, close - open - 1);
}

}

RecordFormat RecordScanner::FormatOf(const QString& path)
{
    // The suffix is matched without case and after dropping a trailing ".gz", so "ligand.SDF.gz"
    // is SD; a name without a dot uses the whole name as its suffix.
    QString name = QFileInfo(path).fileName().toLower();
    if (name.endsWith(QLatin1String(".gz")))
        name.chop(3);
    const QString suffix = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    static const std::vector<std::pair<RecordFormat, QStringList>> suffixes = {
        {RecordFormat::Sdf, {"sdf", "sd", "mol", "mdl"}},
        {RecordFormat::Mol2, {"mol2", "ml2", "sy2"}},
        {RecordFormat::Pdb, {"pdb", "ent", "pqr", "pdbqt"}},
        {RecordFormat::Xyz, {"xyz"}},
        {RecordFormat::Hin, {"hin"}},
        {RecordFormat::Lines, {"smi", "smiles", "can", "ism", "inchi"}},
    };
    for (const auto& [format, list] : suffixes) {
        if (list.contains(suffix))
            return format;
    }
    // Any other suffix, or none, falls back to the stream reader's formats.
    return RecordFormat::Generic;
}

RecordScanner::RecordScanner(RecordFormat format)
    : m_format(format)
{
}

void RecordScanner::AddBytes(const char* data, std::size_t size)
{
    // base is the stream offset of data[0], because every earlier byte is already counted in
    // m_seen.
    const std::uint64_t base = m_seen;
    m_seen += size;
    const char* position = data;
    const char* end = data + size;
    while (position < end) {
        // An SD body may be skipped only at a line start with no partial line pending.
        if (m_partialLength == 0)
            position = SkipSdfBody(position, end, base + static_cast<std::uint64_t>(position - data));
        if (position == end)
            break;
        const char* newline =
            static_cast<const char*>(std::memchr(position, '\n', static_cast<std::size_t>(end - position)));
        const std::uint64_t offset = base + static_cast<std::uint64_t>(position - data);
        const std::size_t piece = static_cast<std::size_t>((newline ? newline : end) - position);
        // A line within one block needs no copy; one straddling two blocks is gathered.
        if (newline && m_partialLength == 0) {
            // A line longer than MaxKeptLine is cut for inspection, but its end still spans the
            // whole line and its "\n".
            TakeLine(position, std::min(piece, MaxKeptLine), offset, offset + piece + 1);
        } else {
            // This piece either completes a gathered line or, with no newline in the block, stays
            // pending for the next block.
            KeepPartial(position, piece, offset);
            if (!newline)
                break;
            // The gathered line's end uses its full length plus the "\n", not the kept bytes.
            TakeLine(m_partial.data(), m_partial.size(), m_partialOffset, m_partialOffset + m_partialLength + 1);
            m_partial.clear();
            m_partialLength = 0;
        }
        position = newline + 1;
    }
}

// Keeps at most MaxKeptLine bytes of a line split across blocks, while m_partialLength counts its
// real length; the offset comes from the first piece only.
void RecordScanner::KeepPartial(const char* text, std::size_t length, std::uint64_t offset)
{
    if (m_partialLength == 0)
        m_partialOffset = offset;
    if (m_partial.size() < MaxKeptLine)
        m_partial.append(text, std::min(length, MaxKeptLine - m_partial.size()));
    m_partialLength += length;
}

// Past the first lines of an SD record only "M  END" and the "$$$$" line matter: the whole lines before the next
// "$$$$" line are passed over in one search instead of line by line.
const char* RecordScanner::SkipSdfBody(const char* position, const char* end, std::uint64_t offset)
{
    // Skipping applies only inside an SD record that has content and is past its header; a "$$$$"
    // line here is left for SdfLine, so that it closes the record.
    if (m_format != RecordFormat::Sdf || !m_record.open || !m_record.hasContent ||
        m_record.InSdfHeader() ||
        StartsWith(position, static_cast<std::size_t>(end - position), "$$$$"))
        return position;
    // With no "$$$$" line in this block, everything up to the last newline is skipped, and the
    // remaining partial line goes the normal way.
    const char* boundary = FindLineStart(position, end, "$$$$", 0);
    const char* body = boundary;
    if (!body) {
        const char* last =
            static_cast<const char*>(memrchr(position, '\n', static_cast<std::size_t>(end - position)));
        if (!last)
            return position;
        body = last + 1;
    }
    if (!m_record.complete)
        m_record.complete = FindLineStart(position, body, "M  END", 3) != nullptr;
    // The end moves past the skipped lines, so a record closed at the end of the stream still
    // covers them.
    m_record.end = offset + static_cast<std::uint64_t>(body - position);
    return body;
}

void RecordScanner::Finish()
{
    // A last line without "\n" ends at m_seen, the byte count of the whole stream.
    if (m_partialLength > 0)
        TakeLine(m_partial.data(), m_partial.size(), m_partialOffset, m_seen);
    m_partial.clear();
    m_partialLength = 0;
    // The closing end is kept within the bytes actually seen.
    if (m_record.open)
        Close(std::min(m_record.end, m_seen));
}

std::vector<ScannedRecord> RecordScanner::TakeRecords()
{
    std::vector<ScannedRecord> records;
    records.swap(m_records);
    // The next block most likely holds as many.
    m_records.reserve(records.size());
    return records;
}

void RecordScanner::TakeLine(const char* text, std::size_t length, std::uint64_t offset, std::uint64_t end)
{
    // A CRLF line end is treated like LF.
    if (length > 0 && text[length - 1] == '\r')
        --length;
    const Line line{text, length, offset, end};
    switch (m_format) {
    case RecordFormat::Sdf:
        SdfLine(line);
        break;
    case RecordFormat::Mol2:
        Mol2Line(line);
        break;
    case RecordFormat::Pdb:
        PdbLine(line);
        break;
    case RecordFormat::Xyz:
        XyzLine(line);
        break;
    case RecordFormat::Hin:
        HinLine(line);
        break;
    case RecordFormat::Lines:
    case RecordFormat::Generic:
        LinesLine(line);
        break;
    }
}

void RecordScanner::SdfLine(const Line& line)
{
    // Only at a line's start: "ABC$$$$" inside a data item ends nothing.
    if (StartsWith(line.text, line.length, "$$$$")) {
        if (m_record.open) {
            m_record.end = line.end;
            Close(line.end);
        }
        return;
    }
    // Any line other than "$$$$" opens a record, blank lines included; Close drops records without
    // content.
    if (!m_record.open)
        Start(line);
    m_record.end = line.end;
    m_record.hasContent = m_record.hasContent || !IsBlank(line.text, line.length);
    if (m_record.InSdfHeader())
        SdfHeaderLine(line);
    if (StartsWith(line.text, line.length, "M  END"))
        m_record.complete = true;
}

// Blank lines between SD records are told from a blank title by where the counts line is (see CloseSdf); only the
// start of a line is looked at.
void RecordScanner::SdfHeaderLine(const Line& line)
{
    const std::size_t length = std::min(line.length, MaxTitle);
    const bool blank = IsBlank(line.text, length);
    // Each header line keeps its offset and whether it is blank, so that CloseSdf can find the
    // true first line; counted reflects only the latest header line.
    m_record.header[m_record.headerLines] = {line.offset, blank};
    m_record.counted = IsCountsLine(line.text, length);
    // While firstFilledLine equals HeaderLines, no filled line has been noted, so the first
    // non-blank header line supplies the title.
    if (!blank && m_record.firstFilledLine == HeaderLines) {
        m_record.firstFilledLine = m_record.headerLines;
        m_record.title = Trimmed(line.text, length);
    }
    ++m_record.headerLines;
}

void RecordScanner::Mol2Line(const Line& line)
{
    // Each MOLECULE header closes the previous record at its own start and opens the next;
    // expectedLines = 1 marks the next line as the name.
    if (StartsWith(line.text, line.length, "@<TRIPOS>MOLECULE")) {
        if (m_record.open)
            Close(line.offset);
        Start(line);
        m_record.expectedLines = 1;
        return;
    }
    // Lines before the first header belong to no record.
    if (!m_record.open)
        return;
    m_record.end = line.end;
    if (m_record.expectedLines == 1) {
        m_record.title = Trimmed(line.text, line.length);
        m_record.expectedLines = 0;
    }
    // A record has content only once an ATOM section appears; a record without one is dropped on
    // Close.
    m_record.hasContent = m_record.hasContent || StartsWith(line.text, line.length, "@<TRIPOS>ATOM");
}

void RecordScanner::PdbLine(const Line& line)
{
    // Blank lines and stray END lines between models open nothing.
    if (!m_record.open) {
        if (IsBlank(line.text, line.length) || IsPdbEnd(line.text, line.length))
            return;
        Start(line);
    } else if (StartsWith(line.text, line.length, "MODEL") && m_record.hasContent) {
        Close(line.offset);
        Start(line);
    }
    m_record.end = line.end;
    if (StartsWith(line.text, line.length, "ATOM") || StartsWith(line.text, line.length, "HETATM"))
        m_record.hasContent = true;
    const std::string name = PdbqtName(line.text, line.length);
    const int rank = name.empty() ? PdbTitleRank(line.text, line.length) : 4;
    // expectedLines holds the current title's rank: a better-ranked line replaces the title, so
    // COMPND (3) beats HEADER (2), and a name from a Name remark (4) beats all of them.
    if (rank > std::max<long long>(0, m_record.expectedLines)) {
        // Otherwise the title is the text after the six-character record name; a MODEL title gets
        // "MODEL " put back, so "MODEL        2" gives "MODEL 2".
        const std::string text = !name.empty() ? name
                                               : Trimmed(line.text + std::min<std::size_t>(6, line.length),
                                                         line.length - std::min<std::size_t>(6, line.length));
        if (!text.empty()) {
            m_record.title = rank == 1 ? "MODEL " + text : text;
            m_record.expectedLines = rank;
        }
    }
    // The END line belongs to the record it closes.
    if (IsPdbEnd(line.text, line.length))
        Close(line.end);
}

void RecordScanner::XyzLine(const Line& line)
{
    if (!m_record.open) {
        if (IsBlank(line.text, line.length))
            return;
        // Outside a record, a non-blank line must be an atom count; otherwise that line alone is
        // reported as a record with a problem.
        const long long count = AtomCount(line.text, line.length);
        if (count < 0) {
            Emit(line.offset, line.end, Trimmed(line.text, line.length), "it does not start with an atom count");
            return;
        }
        Start(line);
        // A count is followed by a comment line and then that many atom lines, so "3" expects 4
        // more lines.
        m_record.expectedLines = count + 1;
        m_record.hasContent = true;
        return;
    }
    m_record.end = line.end;
    // The first line after the count is the comment, which becomes the title.
    if (m_record.headerLines++ == 0)
        m_record.title = Trimmed(line.text, line.length);
    // With count 3, the comment and three atom lines bring expectedLines from 4 down to 0, closing
    // the record as complete; a record still open at Finish is reported as cut short.
    if (--m_record.expectedLines == 0) {
        m_record.complete = true;
        Close(line.end);
    }
}

void RecordScanner::HinLine(const Line& line)
{
    if (StartsWith(line.text, line.length, "mol ") || StartsWith(line.text, line.length, "mol\t")) {
        if (m_record.open)
            Close(line.offset);
        Start(line);
        m_record.hasContent = true;
        m_record.title = HinName(line.text, line.length);
        return;
    }
    // Lines between records, including those after "endmol", are ignored.
    if (!m_record.open)
        return;
    m_record.end = line.end;
    if (StartsWith(line.text, line.length, "endmol")) {
        m_record.complete = true;
        Close(line.end);
    }
}

// Each non-blank line is a record of its own, titled by the text after its first blank: "CCO
// ethanol" gives "ethanol". Generic files are cut this way too.
void RecordScanner::LinesLine(const Line& line)
{
    if (IsBlank(line.text, line.length))
        return;
    const char* space = std::find_if(line.text, line.text + line.length, IsSpace);
    Emit(line.offset, line.end, Trimmed(space, static_cast<std::size_t>(line.text + line.length - space)),
         std::string());
}

void RecordScanner::Start(const Line& line)
{
    // Replacing the whole record first drops any state left by a previous one.
    m_record = OpenRecord();
    m_record.open = true;
    m_record.offset = line.offset;
    m_record.end = line.end;
}

void RecordScanner::Close(std::uint64_t end)
{
    // m_record is reset before anything is emitted, so the scanner is ready for the next record
    // whichever branch returns.
    OpenRecord record = std::move(m_record);
    m_record = OpenRecord();
    // A record without content, such as a run of blank lines, produces nothing.
    if (!record.hasContent)
        return;
    switch (m_format) {
    case RecordFormat::Sdf:
        CloseSdf(record, end);
        return;
    case RecordFormat::Xyz:
        Emit(record.offset, end, record.title,
             record.complete ? std::string() : "it is cut short: it has fewer atom lines than its count says");
        return;
    case RecordFormat::Hin:
        Emit(record.offset, end, record.title,
             record.complete ? std::string() : "it is cut short: it has no \"endmol\" line");
        return;
    default:
        Emit(record.offset, end, record.title, std::string());
    }
}

void RecordScanner::CloseSdf(OpenRecord& record, std::uint64_t end)
{
    const auto lines = record.header.begin();
    const std::size_t seen = record.headerLines;
    // The counts line is a record's fourth: blank lines before a title are the space between records.
    const auto blank = [](const HeaderLine& line) { return line.blank; };
    std::size_t skip = 0;
    // Take two blank lines, then title, program and comment lines and the counts line: seen is 6
    // and the first two lines are blank, so skip is 2 and the record starts at the title. If any
    // earlier line has text, nothing is skipped.
    if (record.counted && seen > 4 && std::all_of(lines, lines + static_cast<std::ptrdiff_t>(seen - 4), blank))
        skip = seen - 4;
    // Lines before the title line are blank: it has text only when it is the first line that has any.
    Emit(lines[skip].offset, end, skip == record.firstFilledLine ? std::move(record.title) : std::string(),
         record.complete ? std::string() : "it is cut short: it has no \"M  END\" line");
}

void RecordScanner::Emit(std::uint64_t offset, std::uint64_t end, std::string title, std::string problem)
{
    // The length is end - offset; the last field is left null here.
    m_records.push_back({offset, end - offset, std::move(title), std::move(problem), nullptr});
}

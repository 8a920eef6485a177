/*
 * Reads the two per-record limits from the user's settings and finds a record's atom count from
 * its text without parsing it. SD, MOL2 and XYZ records give a stated count from their header. PDB
 * and HIN records give a count of their atom lines. Line notations give a count of their atom
 * letters. Lines walks a record line by line, and LeadingNumber reads integers, saturating instead
 * of wrapping. BytesProblem and AtomsProblem turn a size over the limit into a readable reason.
 */
#include "app/records/RecordLimits.h"

#include <QLocale>
#include <QSettings>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

// A missing key, a value that does not convert to an unsigned number, or 0 gives the fallback.
std::uint64_t Setting(const QSettings& settings, const char* key, std::uint64_t fallback)
{
    bool ok = false;
    const qulonglong value = settings.value(QLatin1String(key)).toULongLong(&ok);
    return ok && value > 0 ? value : fallback;
}

// The record's lines, without their line ends, one at a time.
class Lines
{
public:
    // Holds only a reference, so the text must outlive the Lines object.
    explicit Lines(const std::string& text) : m_text(text) {}

    bool Next(std::string_view& line)
    {
        // A text ending in "\n" yields no empty last line, because the position then equals the
        // size.
        if (m_position >= m_text.size())
            return false;
        std::size_t end = m_text.find('\n', m_position);
        if (end == std::string::npos)
            end = m_text.size();
        line = std::string_view(m_text).substr(m_position, end - m_position);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // For a last line without "\n" this steps one past the size, which the check at the top
        // also ends.
        m_position = end + 1;
        return true;
    }

private:
    const std::string& m_text;
    std::size_t m_position = 0;
};

// The whole number that starts the text after blanks; none when there is none.
std::optional<std::uint64_t> LeadingNumber(std::string_view text)
{
    // For example, " 42abc" gives 42, while "  x" or "" gives none.
    std::size_t position = text.find_first_not_of(" \t");
    if (position == std::string_view::npos || !std::isdigit(static_cast<unsigned char>(text[position])))
        return std::nullopt;
    std::uint64_t number = 0;
    for (; position < text.size() && std::isdigit(static_cast<unsigned char>(text[position])); ++position) {
        // Once one more digit could overflow, the result saturates at UINT64_MAX, so a huge stated
        // count stays huge instead of wrapping to a small one.
        if (number > (UINT64_MAX - 9) / 10)
            return UINT64_MAX;
        number = number * 10 + static_cast<std::uint64_t>(text[position] - '0');
    }
    return number;
}

bool StartsWith(std::string_view line, std::string_view prefix)
{
    // substr clamps, so a line shorter than the prefix simply compares unequal.
    return line.substr(0, prefix.size()) == prefix;
}

// A molfile's counts line (the fourth), or for V3000 its "M  V30 COUNTS" line.
std::optional<std::uint64_t> SdfAtoms(const std::string& bytes)
{
    Lines lines(bytes);
    std::string_view line;
    // After four Next calls, line holds the fourth line, the counts line; a text of fewer lines
    // states nothing.
    for (int header = 0; header < 4; ++header) {
        if (!lines.Next(line))
            return std::nullopt;
    }
    if (line.find("V3000") == std::string_view::npos)
        return LeadingNumber(line.substr(0, 3));
    // In V3000 the count is the first number after the tag: "M  V30 COUNTS 12 11 0 0 0" gives 12.
    while (lines.Next(line)) {
        if (StartsWith(line, "M  V30 COUNTS"))
            return LeadingNumber(line.substr(std::strlen("M  V30 COUNTS")));
    }
    return std::nullopt;
}

// The line after the molecule's name in the "@<TRIPOS>MOLECULE" section.
std::optional<std::uint64_t> Mol2Atoms(const std::string& bytes)
{
    Lines lines(bytes);
    std::string_view line;
    while (lines.Next(line)) {
        if (StartsWith(line, "@<TRIPOS>MOLECULE"))
            return lines.Next(line) && lines.Next(line) ? LeadingNumber(line) : std::nullopt;
    }
    return std::nullopt;
}

// Each line adds one for every prefix it starts with.
std::uint64_t LinesStarting(const std::string& bytes, std::initializer_list<std::string_view> prefixes)
{
    Lines lines(bytes);
    std::string_view line;
    std::uint64_t count = 0;
    while (lines.Next(line)) {
        for (std::string_view prefix : prefixes)
            count += StartsWith(line, prefix) ? 1 : 0;
    }
    return count;
}

// At most one atom per upper-case letter or aromatic atom letter of the notation (the line's first word; the rest
// is its title): a line notation names every atom so.
std::uint64_t LineNotationAtoms(const std::string& bytes)
{
    // The notation ends at the first blank or line end; a text with none of these is taken whole.
    const std::string_view notation = std::string_view(bytes).substr(0, bytes.find_first_of(" \t\r\n"));
    return static_cast<std::uint64_t>(std::count_if(notation.begin(), notation.end(), [](char c) {
        // For example, "c1ccccc1O phenol" counts six "c" and one "O", giving 7; "Cl" counts once.
        // The c != '\0' test is needed because strchr also matches the terminating null.
        return std::isupper(static_cast<unsigned char>(c)) || (c != '\0' && std::strchr("bcnops", c) != nullptr);
    }));
}

// Sizes are shown in the C locale, with one decimal and traditional units; counts above INT64_MAX
// are shown as INT64_MAX.
QString Bytes(std::uint64_t count)
{
    return QLocale::c().formattedDataSize(static_cast<qint64>(std::min<std::uint64_t>(count, INT64_MAX)), 1,
                                          QLocale::DataSizeTraditionalFormat);
}

} // namespace

// Settings are read fresh on each call, and each limit falls back on its own.
RecordLimits RecordLimits::Configured()
{
    const QSettings settings(QStringLiteral("Orra"), QStringLiteral("OrraHost"));
    RecordLimits limits;
    limits.bytes = Setting(settings, "Molecules/RecordBytesLimit", DefaultBytes);
    limits.atoms = Setting(settings, "Molecules/RecordAtomsLimit", DefaultAtoms);
    return limits;
}

std::optional<std::uint64_t> RecordLimits::StatedAtoms(RecordFormat format, const std::string& bytes)
{
    // Pdb and Hin always give a count, possibly 0; Xyz takes its first line's leading number;
    // Generic gives none.
    switch (format) {
    case RecordFormat::Sdf:
        return SdfAtoms(bytes);
    case RecordFormat::Mol2:
        return Mol2Atoms(bytes);
    case RecordFormat::Pdb:
        return LinesStarting(bytes, {"ATOM", "HETATM"});
    case RecordFormat::Xyz: {
        Lines lines(bytes);
        std::string_view line;
        return lines.Next(line) ? LeadingNumber(line) : std::nullopt;
    }
    case RecordFormat::Hin:
        return LinesStarting(bytes, {"atom "});
    case RecordFormat::Lines:
        return LineNotationAtoms(bytes);
    case RecordFormat::Generic:
        break;
    }
    return std::nullopt;
}

QString RecordLimits::BytesProblem(std::uint64_t length) const
{
    // The limit itself is allowed: a record of exactly bytes bytes passes, and so does a count
    // equal to atoms below.
    if (length <= bytes)
        return {};
    return QStringLiteral("it is too large: %1, more than the %2 a record may have (setting "
                          "\"Molecules/RecordBytesLimit\")")
        .arg(Bytes(length), Bytes(bytes));
}

QString RecordLimits::AtomsProblem(std::uint64_t count) const
{
    if (count <= atoms)
        return {};
    return QStringLiteral("it is too large: %1 atoms, more than the %2 a record may have (setting "
                          "\"Molecules/RecordAtomsLimit\")")
        .arg(count)
        .arg(atoms);
}

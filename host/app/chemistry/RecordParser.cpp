#include "app/chemistry/RecordParser.h"

#include <algorithm>

#include "app/chemistry/OpenBabelGraph.h"
#include "app/chemistry/OpenBabelLock.h"
#include "app/chemistry/RecordDetailsReader.h"

#include "chem/RecordDetails.h"

#include <openbabel/atom.h>
#include <openbabel/bond.h>
#include <openbabel/elements.h>
#include <openbabel/mol.h>
#include <openbabel/obconversion.h>
#include <openbabel/oberror.h>

#include <QFileInfo>

#include <cmath>
#include <sstream>

namespace {

constexpr int MaxReasonLength = 300;

// The lines of Open Babel's messages that say what is wrong, without its banners.
QString MessagesOf(OpenBabel::obMessageLevel level)
{
    QStringList lines;
    for (const std::string& message : OpenBabel::obErrorLog.GetMessagesOfLevel(level)) {
        for (const QString& line : QString::fromStdString(message).split(QLatin1Char('\n'))) {
            QString text = line.trimmed();
            if (text.isEmpty() || text.startsWith(QLatin1String("====")) || text.startsWith(QLatin1String("***")))
                continue;
            if (text.startsWith(QLatin1String("WARNING:")))
                text = text.mid(8).trimmed();
            if (!lines.contains(text))
                lines << text;
        }
    }
    QString reason = lines.join(QStringLiteral("; "));
    if (reason.size() > MaxReasonLength)
        reason = reason.left(MaxReasonLength) + QStringLiteral("...");
    return reason;
}

// Formats that state no bond orders: Open Babel guesses them from the geometry.
bool GuessesBondOrders(const OpenBabel::OBFormat* format)
{
    for (const char* id : {"pdb", "ent", "pqr", "pdbqt", "xyz"}) {
        if (format && format == OpenBabel::OBConversion::FindFormat(id))
            return true;
    }
    return false;
}

void Collect(OpenBabel::OBMol& mol, const std::string& text, bool bondOrdersGuessed, ParsedRecord& record)
{
    record.graph = OpenBabelGraph::From(mol);
    record.title = mol.GetTitle();
    record.atoms.reserve(mol.NumAtoms());
    bool finite = true;
    for (unsigned int i = 1; i <= mol.NumAtoms(); ++i) {
        const OpenBabel::OBAtom* atom = mol.GetAtom(static_cast<int>(i));
        finite = finite && std::isfinite(atom->GetX()) && std::isfinite(atom->GetY()) && std::isfinite(atom->GetZ());
        record.atoms.push_back({OpenBabel::OBElements::GetSymbol(atom->GetAtomicNum()), atom->GetX(), atom->GetY(),
                                atom->GetZ(), atom->GetFormalCharge()});
    }
    for (unsigned int i = 0; i < mol.NumBonds(); ++i) {
        OpenBabel::OBBond* bond = mol.GetBond(static_cast<int>(i));
        record.bonds.push_back({bond->GetBeginAtomIdx() - 1, bond->GetEndAtomIdx() - 1, bond->GetBondOrder()});
    }
    if (!finite)
        record.notes << QStringLiteral("some atoms have no finite coordinates");
    record.details = RecordDetailsReader::Read(mol, text, bondOrdersGuessed);
    if (record.details) {
        const auto& rGroups = record.details->rGroups;
        for (std::size_t i = 0; i < std::min(rGroups.size(), record.graph.atoms.size()); ++i)
            record.graph.atoms[i].rGroup = rGroups[i];
    }
    if (record.details && !record.details->note.empty())
        record.notes << QString::fromStdString(record.details->note);
}

// Reads one molecule, from the conversion's own stream when input is null; the caller holds Open Babel's lock. The
// record's text is known only for records found by the index.
bool ReadOne(OpenBabel::OBConversion& conversion, std::istream* input, const std::string& text, ParsedRecord& record)
{
    OpenBabel::obErrorLog.ClearLog();
    OpenBabel::OBMol mol;
    bool read = false;
    try {
        read = input ? conversion.Read(&mol, input) : conversion.Read(&mol);
        if (read)
            Collect(mol, text, GuessesBondOrders(conversion.GetInFormat()), record);
    } catch (const std::exception& error) {
        read = false;
        record.problem = QStringLiteral("Open Babel failed on it: %1").arg(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        read = false;
        record.problem = QStringLiteral("Open Babel failed on it");
    }
    record.read = read;
    if (read)
        record.notes << MessagesOf(OpenBabel::obWarning);
    else if (record.problem.isEmpty())
        record.problem = MessagesOf(OpenBabel::obError);
    // Some readers give up on a record with only a warning saying why.
    if (!read && record.problem.isEmpty())
        record.problem = MessagesOf(OpenBabel::obWarning);
    record.notes.removeAll(QString());
    // Open Babel logs every step of every molecule; cleared per record, the log does not grow with the file.
    OpenBabel::obErrorLog.ClearLog();
    return read;
}

}

RecordParser::RecordParser(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive))
        name.chop(3);
    m_fileName = name.toStdString();
}

RecordParser::~RecordParser()
{
    const std::lock_guard<std::mutex> lock(OpenBabelLock::Mutex());
    m_streamConversion.reset();
}

bool RecordParser::HasFormat() const
{
    const std::lock_guard<std::mutex> lock(OpenBabelLock::Mutex());
    return Format() != nullptr;
}

// Looked up when first needed: the first lookup loads all of Open Babel's formats, which a file that is only cut
// into records (its first record drawn meanwhile) does not wait for. Under Open Babel's lock.
OpenBabel::OBFormat* RecordParser::Format() const
{
    if (!m_formatLooked) {
        m_format = OpenBabel::OBConversion::FormatFromExt(m_fileName);
        m_formatLooked = true;
    }
    return m_format;
}

QStringList RecordParser::ReadableExtensions()
{
    std::vector<std::string> formats;
    {
        const std::lock_guard<std::mutex> lock(OpenBabelLock::Mutex());
        formats = OpenBabel::OBConversion().GetSupportedInputFormat();
    }
    // Each entry reads "sdf -- MDL MOL format".
    QStringList extensions;
    for (const std::string& format : formats) {
        const QString extension = QString::fromStdString(format.substr(0, format.find(' '))).toLower();
        if (!extension.isEmpty() && !extensions.contains(extension))
            extensions << extension;
    }
    extensions.sort();
    return extensions;
}

ParsedRecord RecordParser::Parse(const std::string& bytes) const
{
    ParsedRecord record;
    std::istringstream input(bytes);
    const std::lock_guard<std::mutex> lock(OpenBabelLock::Mutex());
    OpenBabel::OBConversion conversion;
    if (conversion.SetInFormat(Format()))
        ReadOne(conversion, &input, bytes, record);
    return record;
}

bool RecordParser::ParseNext(std::istream& input, ParsedRecord& record, bool& more)
{
    record = ParsedRecord();
    more = false;
    // The stream is left to Open Babel between records: an XML format's reader has read ahead of them.
    const std::lock_guard<std::mutex> lock(OpenBabelLock::Mutex());
    // Handing the stream over again would start a new document for an XML format.
    std::istream* first = nullptr;
    if (!m_streamConversion) {
        m_streamConversion = std::make_unique<OpenBabel::OBConversion>();
        m_streamConversion->SetInFormat(Format());
        first = &input;
    }
    const std::streampos before = input.tellg();
    if (ReadOne(*m_streamConversion, first, std::string(), record)) {
        // Some readers report success at the end of the stream without moving on.
        const std::streampos after = input.tellg();
        const bool stuck = before != std::streampos(-1) ? after == before : input.eof() && record.atoms.empty();
        more = !stuck;
        return !stuck;
    }
    // Nothing left but the end of the stream.
    if (record.problem.isEmpty() && input.eof())
        return false;
    // Open Babel may stop anywhere inside a bad record; when it has not moved on, nothing after it can be found.
    const bool atEnd = input.eof();
    input.clear();
    const std::streampos after = input.tellg();
    more = !atEnd && before != std::streampos(-1) && after != std::streampos(-1) && after > before;
    return true;
}

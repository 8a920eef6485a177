#include "app/documents/MoleculeLibrary.h"

#include "app/documents/IndexedMolecule.h"
#include "app/documents/MoleculeFileReader.h"
#include "app/documents/RecordSearch.h"
#include "app/records/DataItemFinder.h"
#include "app/records/PathProblem.h"
#include "app/records/RecordBytes.h"
#include "app/records/RecordLimits.h"
#include "app/threads/WorkerThread.h"

#include "chem/ChemDoc.h"

#include <algorithm>

MoleculeLibrary::MoleculeLibrary(const QString& path, const FileIdentity& identity, Releasing releasing,
                                 std::shared_ptr<const GzipAccessIndex> accessIndex)
    : m_path(path)
    , m_identity(identity)
    , m_parser(path)
    , m_format(RecordScanner::FormatOf(path))
    , m_documentName(MoleculeFileReader::DocumentName(path))
    , m_releasing(releasing)
    , m_limits(RecordLimits::Configured())
    , m_bytes(RecordBytes::Open(path, identity, std::move(accessIndex)))
{
}

MoleculeLibrary::~MoleculeLibrary() = default;

boost::shared_ptr<ChemDoc> MoleculeLibrary::MakeDocument(const boost::shared_ptr<MoleculeLibrary>& library,
                                                         const QString& name)
{
    // The molecules point to the library; it goes only after them.
    return boost::shared_ptr<ChemDoc>(new ChemDoc(name.toStdWString(), library->m_path.toStdWString()),
                                      Keeper{library});
}

void MoleculeLibrary::Keeper::operator()(ChemDoc* document) const
{
    delete document;
}

void MoleculeLibrary::HandOverTo(const boost::shared_ptr<MoleculeLibrary>& successor)
{
    m_successor = successor;
}

void MoleculeLibrary::SetParsingThread(WorkerThread* thread)
{
    m_parsingThread = thread;
}

std::size_t MoleculeLibrary::Add(const ScannedRecord& record)
{
    const std::size_t number = m_index.Add(record.offset, record.length);
    if (record.parsed)
        m_parsedWhileIndexed.emplace(number, record.parsed);
    return number;
}

std::size_t MoleculeLibrary::Count() const
{
    return m_index.Count();
}

std::shared_ptr<const ParsedRecord> MoleculeLibrary::Parse(std::size_t record, const std::string& label)
{
    if (record >= m_index.Count())
        return std::make_shared<ParsedRecord>();
    std::shared_ptr<const ParsedRecord> parsed;
    const auto whileIndexed = m_parsedWhileIndexed.find(record);
    if (whileIndexed != m_parsedWhileIndexed.end()) {
        parsed = WithinLimits(whileIndexed->second);
    } else {
        const auto cached = m_cached.find(record);
        if (cached != m_cached.end()) {
            m_cache.splice(m_cache.begin(), m_cache, cached->second);
            return cached->second->second;
        }
        parsed = ParseFromFile(record, label);
        Remember(record, parsed);
    }
    Report(record, *parsed);
    return parsed;
}

std::shared_ptr<const ParsedRecord> MoleculeLibrary::ParseSoon(std::size_t record, const std::string& label)
{
    if (!m_parsingThread || record >= m_index.Count() || m_index.Length(record) <= SmallRecordBytes ||
        m_parsedWhileIndexed.count(record) > 0 || m_cached.count(record) > 0)
        return Parse(record, label);
    if (m_parsing.count(record) > 0)
        return nullptr;
    std::string bytes;
    if (auto refused = ReadForParsing(record, label, bytes)) {
        Remember(record, refused);
        Report(record, *refused);
        return refused;
    }
    m_parsing.insert(record);
    // The parser and this library outlive the parsing thread (see SetParsingThread); Parse is const and takes
    // Open Babel's lock.
    const RecordParser* parser = &m_parser;
    m_parsingThread->Post([this, parser, record, bytes = std::move(bytes)] {
        const auto parsed = std::make_shared<const ParsedRecord>(parser->Parse(bytes));
        QMetaObject::invokeMethod(this, [this, record, parsed] { TakeParsed(record, parsed); }, Qt::QueuedConnection);
    });
    return nullptr;
}

void MoleculeLibrary::TakeParsed(std::size_t record, const std::shared_ptr<const ParsedRecord>& parsed)
{
    m_parsing.erase(record);
    // Someone who could not wait may have parsed it meanwhile.
    if (m_cached.count(record) == 0) {
        const auto kept = WithinLimits(parsed);
        Remember(record, kept);
        Report(record, *kept);
    }
    emit recordParsed(record);
}

long long MoleculeLibrary::Find(const DataItemFinder& finder, std::size_t from)
{
    const std::unique_ptr<RecordSearch> search = MakeSearch();
    return search ? search->Find(finder, from) : -1;
}

std::unique_ptr<RecordSearch> MoleculeLibrary::MakeSearch()
{
    if (m_format != RecordFormat::Sdf || m_index.IsEmpty())
        return nullptr;
    if (!m_changed && m_identity.ChangeOf(m_path) != FileIdentity::Change::None)
        NoteChanged();
    if (m_changed)
        return nullptr;
    return std::make_unique<RecordSearch>(m_index, m_bytes ? m_bytes->Reopened(m_path) : nullptr);
}

void MoleculeLibrary::Filled(IndexedMolecule& molecule)
{
    m_parsedMolecules.push_back(&molecule);
    if (m_parsedMolecules.size() <= ParsedMolecules || m_releasePosted)
        return;
    m_releasePosted = true;
    if (m_releasing == Releasing::FromEventLoop)
        QMetaObject::invokeMethod(this, &MoleculeLibrary::ReleaseOldest, Qt::QueuedConnection);
    else
        ReleaseOldest();
}

void MoleculeLibrary::Forget(IndexedMolecule& molecule)
{
    const auto found = std::find(m_parsedMolecules.begin(), m_parsedMolecules.end(), &molecule);
    if (found != m_parsedMolecules.end())
        m_parsedMolecules.erase(found);
}

std::size_t MoleculeLibrary::ParsedMoleculeCount() const
{
    return m_parsedMolecules.size();
}

void MoleculeLibrary::ReleaseOldest()
{
    m_releasePosted = false;
    if (m_parsedMolecules.size() <= ParsedMolecules)
        return;
    std::vector<IndexedMolecule*> released;
    std::size_t excess = m_parsedMolecules.size() - ParsedMolecules;
    for (IndexedMolecule* molecule : m_parsedMolecules) {
        if (excess == 0)
            break;
        if (molecule->IsReleasable()) {
            released.push_back(molecule);
            --excess;
        }
    }
    // Views asked about the release may parse further molecules; those join the list behind these.
    for (IndexedMolecule* molecule : released) {
        const int rows = molecule->HasBuiltChildren() ? static_cast<int>(molecule->GetChildCount()) : 0;
        emit moleculeAboutToBeReleased(molecule, rows);
        molecule->Release();
        emit moleculeReleased(molecule);
    }
}

std::shared_ptr<const ParsedRecord> MoleculeLibrary::ParseFromFile(std::size_t record, const std::string& label)
{
    std::string bytes;
    if (auto refused = ReadForParsing(record, label, bytes))
        return refused;
    return WithinLimits(std::make_shared<ParsedRecord>(m_parser.Parse(bytes)));
}

std::shared_ptr<const ParsedRecord> MoleculeLibrary::ReadForParsing(std::size_t record, const std::string& label,
                                                                    std::string& bytes)
{
    auto parsed = std::make_shared<ParsedRecord>();
    // Refused before a byte is read or inflated.
    parsed->problem = m_limits.BytesProblem(m_index.Length(record));
    if (!parsed->problem.isEmpty())
        return parsed;
    bytes.assign(m_index.Length(record), '\0');
    if (!m_changed && m_identity.ChangeOf(m_path) != FileIdentity::Change::None)
        NoteChanged();
    const bool read = !m_changed && ReadBytes(m_index.Offset(record), bytes);
    // Written over in place with its size and time kept: the bytes tell.
    if (read && !IsIndexedRecord(bytes, record, label))
        NoteChanged();
    if (m_changed) {
        parsed->problem = QStringLiteral("the file changed on disk after it was opened; reload it");
        return parsed;
    }
    if (!read) {
        parsed->problem = QStringLiteral("its bytes cannot be read from the file");
        return parsed;
    }
    if (const auto stated = RecordLimits::StatedAtoms(m_format, bytes)) {
        parsed->problem = m_limits.AtomsProblem(*stated);
        if (!parsed->problem.isEmpty())
            return parsed;
    }
    return nullptr;
}

std::shared_ptr<const ParsedRecord> MoleculeLibrary::WithinLimits(std::shared_ptr<const ParsedRecord> parsed) const
{
    // Formats that do not state their atoms are counted once parsed, before anything lays them out or draws them.
    const QString problem = m_limits.AtomsProblem(parsed->atoms.size());
    if (problem.isEmpty())
        return parsed;
    auto refused = std::make_shared<ParsedRecord>();
    refused->title = parsed->title;
    refused->problem = problem;
    return refused;
}

bool MoleculeLibrary::IsIndexedRecord(const std::string& bytes, std::size_t record, const std::string& label) const
{
    RecordScanner scanner(m_format);
    scanner.AddBytes(bytes.data(), bytes.size());
    scanner.Finish();
    const std::vector<ScannedRecord> found = scanner.TakeRecords();
    return found.size() == 1 && found.front().offset == 0 && found.front().length == bytes.size() &&
           MoleculeFileReader::LabelOf(found.front(), record, m_documentName) == label;
}

void MoleculeLibrary::NoteChanged()
{
    if (m_changed)
        return;
    m_changed = true;
    emit fileChanged();
}

bool MoleculeLibrary::ReadBytes(std::uint64_t offset, std::string& bytes)
{
    return m_bytes && m_bytes->Read(offset, bytes);
}

void MoleculeLibrary::Remember(std::size_t record, const std::shared_ptr<const ParsedRecord>& parsed)
{
    m_cache.emplace_front(record, parsed);
    m_cached[record] = m_cache.begin();
    if (m_cache.size() > CacheSize) {
        m_cached.erase(m_cache.back().first);
        m_cache.pop_back();
    }
}

void MoleculeLibrary::Report(std::size_t record, const ParsedRecord& parsed)
{
    if (parsed.read && parsed.notes.isEmpty() && !parsed.atoms.empty())
        return;
    // Once the file changed on disk, fileChanged has said so once for every record.
    if (m_changed || !m_reported.insert(record).second)
        return;
    QString text;
    if (!parsed.read)
        text = QStringLiteral("record %1 could not be read (%2)")
                   .arg(record + 1)
                   .arg(parsed.problem.isEmpty() ? QStringLiteral("Open Babel gave no reason") : parsed.problem);
    else if (parsed.atoms.empty())
        text = QStringLiteral("record %1 (\"%2\") holds no atoms").arg(record + 1).arg(QString::fromStdString(parsed.title));
    else
        text = QStringLiteral("record %1: %2").arg(record + 1).arg(parsed.notes.join(QStringLiteral("; ")));
    emit recordProblem(PathProblem::Text(m_path, text));
}

#include "app/molecules/MoleculeLibrary.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {

bool IsCompressed(int descriptor)
{
    unsigned char magic[2] = {0, 0};
    return ::pread(descriptor, magic, 2, 0) == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
}

}

MoleculeLibrary::MoleculeLibrary(const QString& path, const FileIdentity& identity)
    : m_path(path)
    , m_identity(identity)
    , m_parser(path)
    , m_descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
{
    FileIdentity opened;
    if (m_descriptor >= 0 && FileIdentity::OfDescriptor(m_descriptor, opened) &&
        (opened.device != identity.device || opened.inode != identity.inode)) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (m_descriptor >= 0 && IsCompressed(m_descriptor))
        m_compressed = gzdopen(::dup(m_descriptor), "rb");
}

MoleculeLibrary::~MoleculeLibrary()
{
    if (m_compressed)
        gzclose(m_compressed);
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

std::size_t MoleculeLibrary::Add(const ScannedRecord& record)
{
    m_entries.push_back({record.offset, record.length, record.parsed});
    return m_entries.size() - 1;
}

std::size_t MoleculeLibrary::Count() const
{
    return m_entries.size();
}

std::shared_ptr<const ParsedRecord> MoleculeLibrary::Parse(std::size_t record)
{
    if (record >= m_entries.size())
        return std::make_shared<ParsedRecord>();
    const Entry& entry = m_entries[record];
    std::shared_ptr<const ParsedRecord> parsed = entry.parsed;
    if (!parsed) {
        const auto cached = m_cached.find(record);
        if (cached != m_cached.end()) {
            m_cache.splice(m_cache.begin(), m_cache, cached->second);
            return cached->second->second;
        }
        parsed = ParseFromFile(entry);
        Remember(record, parsed);
    }
    Report(record, *parsed);
    return parsed;
}

std::shared_ptr<const ParsedRecord> MoleculeLibrary::ParseFromFile(const Entry& entry)
{
    auto parsed = std::make_shared<ParsedRecord>();
    std::string bytes;
    if (!m_changed && m_identity.ChangeOf(m_path) != FileIdentity::Change::None) {
        m_changed = true;
        emit fileChanged();
    }
    if (m_changed) {
        parsed->problem = QStringLiteral("the file changed on disk after it was opened; reload it");
        return parsed;
    }
    if (!ReadBytes(entry, bytes)) {
        parsed->problem = QStringLiteral("its bytes cannot be read from the file");
        return parsed;
    }
    return std::make_shared<ParsedRecord>(m_parser.Parse(bytes));
}

bool MoleculeLibrary::ReadBytes(const Entry& entry, std::string& bytes)
{
    bytes.resize(entry.length);
    if (m_compressed) {
        // zlib seeks forward by inflating from where it is, backward by starting over.
        if (gzseek(m_compressed, static_cast<z_off_t>(entry.offset), SEEK_SET) < 0)
            return false;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const int count = gzread(m_compressed, bytes.data() + done, static_cast<unsigned>(bytes.size() - done));
            if (count <= 0)
                return false;
            done += static_cast<std::size_t>(count);
        }
        return true;
    }
    if (m_descriptor < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::pread(m_descriptor, bytes.data() + done, bytes.size() - done,
                                      static_cast<off_t>(entry.offset + done));
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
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
    if (!m_reported.insert(record).second)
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
    emit recordProblem(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_path), text));
}

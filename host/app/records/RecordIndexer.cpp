/*
 * Opens a molecule file once and drives its indexing. Open checks the format and the file, keeps
 * the descriptor, and creates an access index when the file starts as gzip. Run then takes one of
 * three paths: formats with a boundary rule are fed block by block, from a gzip prefetcher or a
 * plain block reader, into a RecordScanner whose records go to the deliver callback with a
 * permille of progress; other formats are parsed record by record by the stream reader, from an
 * inflated temporary copy when compressed. Read errors kept in m_readError, and the file identity
 * taken at Open, become texts in FinalProblems. Run does nothing until Open has opened the
 * descriptor.
 */
#include "app/records/RecordIndexer.h"

#include "app/records/GzipAccessIndex.h"
#include "app/records/GzipFileBuffer.h"
#include "app/records/GzipMagic.h"
#include "app/records/GzipPrefetcher.h"
#include "app/records/PlainBlockReader.h"
#include "app/records/RecordStreamReader.h"

#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <fstream>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Size of every block after the first, and of the buffer that Inflate copies through.
constexpr unsigned int BlockSize = 1024 * 1024;
// The first records reach the window after a small first block; the blocks then grow to the full size.
constexpr unsigned int FirstBlockSize = 64 * 1024;

// Problem text for a failed open(): the C library's message for the error, converted from the
// local 8-bit encoding.
QString ReasonOfErrno(int error)
{
    return QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
}

}

// The format is decided from the path's extension alone, before anything is opened; the stream
// reader is used only for formats without a boundary rule.
RecordIndexer::RecordIndexer(const QString& path, std::unique_ptr<RecordStreamReader> streamReader)
    : m_path(path)
    , m_format(RecordScanner::FormatOf(path))
    , m_streamReader(std::move(streamReader))
{
}

// The descriptor stays open from a successful open() until here, even when Open goes on to report
// a problem.
RecordIndexer::~RecordIndexer()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool RecordIndexer::Open(QString& problem)
{
    // Formats with a boundary rule are cut into records without the toolkit.
    if (m_format == RecordFormat::Generic && !m_streamReader->HasFormat()) {
        problem = QStringLiteral("the file extension names no molecule format Open Babel reads");
        return false;
    }
    // Without blocking: a FIFO put in the file's place does not hang here.
    m_descriptor = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_descriptor < 0) {
        problem = ReasonOfErrno(errno);
        return false;
    }
    struct stat status = {};
    // status is zeroed first, so when fstat itself fails, S_ISDIR sees no folder bits and the
    // problem reads "is not a regular file".
    if (::fstat(m_descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem = S_ISDIR(status.st_mode) ? QStringLiteral("is a folder") : QStringLiteral("is not a regular file");
        return false;
    }
    ::fcntl(m_descriptor, F_SETFL, ::fcntl(m_descriptor, F_GETFL) & ~O_NONBLOCK);
    // With blocking back on, the identity is recorded from the descriptor rather than the path, so
    // FinalProblems can tell whether the path later names another file.
    FileIdentity::OfDescriptor(m_descriptor, m_identity);
    // Only the file's first bytes decide compression, not a ".gz" extension; the access index
    // starts empty here and is filled while Run reads.
    if (GzipMagic::AtStartOf(m_descriptor))
        m_accessIndex = std::make_shared<GzipAccessIndex>();
    return true;
}

void RecordIndexer::Run(const std::atomic<bool>& cancelled, const Deliver& deliver)
{
    if (m_descriptor < 0)
        return;
    // A Generic format always goes through the stream reader, compressed or not; every other
    // format is cut by the scanner.
    if (m_format == RecordFormat::Generic) {
        ReadByParsing(cancelled, deliver);
    } else if (m_accessIndex) {
        GzipPrefetcher source(m_descriptor, *m_accessIndex, FirstBlockSize, BlockSize);
        Scan(cancelled, deliver, source);
    } else {
        PlainBlockReader source(m_descriptor, FirstBlockSize, BlockSize);
        Scan(cancelled, deliver, source);
    }
}

// records is the total the caller received; problems are listed in a fixed order: the read error,
// then no records, then any change to the file.
QStringList RecordIndexer::FinalProblems(std::size_t records) const
{
    QStringList problems;
    // A compressed file's damage is found only when its check is reached, after the data was passed on.
    if (!m_readError.isEmpty() && m_accessIndex)
        problems << QStringLiteral("cannot be read to the end: %1; the compressed data is damaged, so the molecules "
                                   "read from the damaged part onward may be wrong")
                        .arg(m_readError);
    else if (!m_readError.isEmpty())
        problems << QStringLiteral("cannot be read to the end: %1").arg(m_readError);
    if (records == 0)
        problems << QStringLiteral("no molecule could be read from the file");
    // The identity taken at Open is compared with what the path names now.
    switch (m_identity.ChangeOf(m_path)) {
    case FileIdentity::Change::Removed:
        problems << QStringLiteral("the file was removed while it was read; the molecules are those of the file as "
                                   "it was opened");
        break;
    case FileIdentity::Change::Replaced:
        problems << QStringLiteral("the file was replaced while it was read; the molecules are those of the file as "
                                   "it was opened");
        break;
    case FileIdentity::Change::Modified:
        problems << QStringLiteral("the file changed while it was read; reload it to see its molecules");
        break;
    case FileIdentity::Change::None:
        break;
    }
    return problems;
}

const QString& RecordIndexer::Path() const
{
    return m_path;
}

const FileIdentity& RecordIndexer::Identity() const
{
    return m_identity;
}

const std::shared_ptr<GzipAccessIndex>& RecordIndexer::AccessIndex() const
{
    return m_accessIndex;
}

// Each block is scanned and its finished records are delivered at once, so a record spanning two
// blocks only appears in a later delivery.
void RecordIndexer::Scan(const std::atomic<bool>& cancelled, const Deliver& deliver, BlockSource& source)
{
    RecordScanner scanner(m_format);
    std::vector<char> block;
    bool more = true;
    while (!cancelled && (more = source.Next(block))) {
        scanner.AddBytes(block.data(), block.size());
        std::vector<ScannedRecord> records = scanner.TakeRecords();
        deliver(records, Permille(static_cast<long long>(source.FileOffset())));
    }
    // A file that stops short (or cannot be read on) ends with its data read and why.
    if (!more && !source.ErrorText().empty())
        m_readError = QString::fromStdString(source.ErrorText());
    // Finish closes any last line without a line end and the last open record; it still runs after
    // a read error, so the records before the damage are delivered, at 1000.
    if (!cancelled) {
        scanner.Finish();
        std::vector<ScannedRecord> records = scanner.TakeRecords();
        deliver(records, 1000);
    }
}

void RecordIndexer::ReadByParsing(const std::atomic<bool>& cancelled, const Deliver& deliver)
{
    // XML readers find their place in a file by seeking, which a compressed stream does not allow (they would lose
    // every record after the first few): a compressed file is read from an inflated copy.
    GzipFileBuffer buffer(::dup(m_descriptor));
    // The temporary copy lives until this method returns, covering the whole read.
    QTemporaryFile inflated;
    const bool compressed = buffer.IsCompressed();
    if (compressed && !Inflate(buffer, inflated))
        return;
    // An uncompressed file is reopened through /proc/self/fd, so the stream reads the very file
    // Open checked, even if the path now names another.
    const QString source = compressed ? inflated.fileName() : QStringLiteral("/proc/self/fd/%1").arg(m_descriptor);
    std::filebuf file;
    if (!file.open(QFile::encodeName(source).constData(), std::ios::in | std::ios::binary)) {
        m_readError = QStringLiteral("cannot start reading");
        return;
    }
    std::istream input(&file);
    // tellg counts inflated bytes, so a compressed file's progress is measured against the copy's
    // size; a plain file uses Permille, against its size at Open.
    const long long inflatedSize = compressed ? inflated.size() : 0;
    bool more = true;
    // One record per delivery: after each delivery the vector is refilled with a fresh record,
    // because deliver receives it by non-const reference. The loop ends when Next fails, when more
    // turns false, or on cancel.
    std::vector<ScannedRecord> records(1);
    while (more && !cancelled && m_streamReader->Next(input, records.front(), more)) {
        const long long offset = static_cast<long long>(input.tellg());
        // For example, offset 250000 in a 1000000-byte copy gives 250; max with 1 keeps an empty
        // copy from dividing by zero, and a failed tellg of -1 clamps to 0.
        deliver(records, compressed ? static_cast<int>(std::clamp(offset * 1000 / std::max(inflatedSize, 1LL), 0LL,
                                                                  1000LL))
                                    : Permille(offset));
        records.assign(1, ScannedRecord());
    }
}

// Copies the whole inflated stream into the temporary file; returns false when the copy cannot be
// opened, written or flushed.
bool RecordIndexer::Inflate(GzipFileBuffer& buffer, QTemporaryFile& inflated)
{
    if (!inflated.open()) {
        m_readError = QStringLiteral("cannot make a temporary copy to read it: %1").arg(inflated.errorString());
        return false;
    }
    std::istream compressed(&buffer);
    std::vector<char> block(BlockSize);
    // read fails the stream at the end or on damage, but gcount still reports the bytes of the
    // last partial read, and those bytes are written.
    while (compressed) {
        compressed.read(block.data(), static_cast<std::streamsize>(block.size()));
        if (compressed.gcount() > 0 && inflated.write(block.data(), compressed.gcount()) != compressed.gcount()) {
            m_readError = QStringLiteral("cannot make a temporary copy to read it: %1").arg(inflated.errorString());
            return false;
        }
    }
    // What inflated before damage is still read.
    if (buffer.ErrorText())
        m_readError = QString::fromLocal8Bit(buffer.ErrorText());
    return inflated.flush();
}

// Offset as thousandths of the size at Open, clamped to 0..1000: offset 3 MiB in a 12 MiB file
// gives 250; a size of zero or less counts as done.
int RecordIndexer::Permille(long long offset) const
{
    if (m_identity.size <= 0)
        return 1000;
    return static_cast<int>(std::clamp(offset * 1000 / m_identity.size, 0LL, 1000LL));
}

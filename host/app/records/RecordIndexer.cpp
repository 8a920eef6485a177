#include "app/records/RecordIndexer.h"

#include "app/records/GzipAccessIndex.h"
#include "app/records/GzipFileBuffer.h"
#include "app/records/GzipPrefetcher.h"
#include "app/records/RecordStreamReader.h"

#include <QFile>

#include <algorithm>
#include <fstream>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr unsigned int BlockSize = 1024 * 1024;
// zlib's own buffers (twice this for its output); reads of a whole block go past them.
constexpr unsigned int ZlibBufferSize = 128 * 1024;
// The first records reach the window after a small first block; the blocks then grow to the full size.
constexpr unsigned int FirstBlockSize = 64 * 1024;

QString ReasonOfErrno(int error)
{
    return QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
}

}

RecordIndexer::RecordIndexer(const QString& path, std::unique_ptr<RecordStreamReader> streamReader)
    : m_path(path)
    , m_format(RecordScanner::FormatOf(path))
    , m_streamReader(std::move(streamReader))
{
}

RecordIndexer::~RecordIndexer()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool RecordIndexer::Open(QString& problem)
{
    if (!m_streamReader->HasFormat()) {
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
    if (::fstat(m_descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem = S_ISDIR(status.st_mode) ? QStringLiteral("is a folder") : QStringLiteral("is not a regular file");
        return false;
    }
    ::fcntl(m_descriptor, F_SETFL, ::fcntl(m_descriptor, F_GETFL) & ~O_NONBLOCK);
    FileIdentity::OfDescriptor(m_descriptor, m_identity);
    unsigned char magic[2] = {0, 0};
    if (::pread(m_descriptor, magic, 2, 0) == 2 && magic[0] == 0x1f && magic[1] == 0x8b)
        m_accessIndex = std::make_shared<GzipAccessIndex>();
    return true;
}

void RecordIndexer::Run(const std::atomic<bool>& cancelled, const Deliver& deliver)
{
    if (m_descriptor < 0)
        return;
    if (m_format == RecordFormat::Generic)
        ReadByParsing(cancelled, deliver);
    else if (m_accessIndex)
        ScanCompressed(cancelled, deliver);
    else
        Scan(cancelled, deliver);
}

QStringList RecordIndexer::FinalProblems(std::size_t records) const
{
    QStringList problems;
    if (!m_readError.isEmpty())
        problems << QStringLiteral("cannot be read to the end: %1").arg(m_readError);
    if (records == 0)
        problems << QStringLiteral("no molecule could be read from the file");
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

void RecordIndexer::Scan(const std::atomic<bool>& cancelled, const Deliver& deliver)
{
    // zlib passes a file that is not compressed through as it is.
    gzFile file = gzdopen(::dup(m_descriptor), "rb");
    if (!file) {
        m_readError = QStringLiteral("cannot start reading");
        return;
    }
    gzbuffer(file, ZlibBufferSize);
    std::vector<char> block(BlockSize);
    RecordScanner scanner(m_format);
    unsigned int size = FirstBlockSize;
    while (!cancelled) {
        const int count = gzread(file, block.data(), size);
        size = std::min(size * 4, BlockSize);
        if (count <= 0) {
            // A compressed file that stops short ends with its data read and "unexpected end of file".
            int code = Z_OK;
            const char* error = gzerror(file, &code);
            if (code != Z_OK)
                m_readError = QString::fromLocal8Bit(error);
            break;
        }
        scanner.AddBytes(block.data(), static_cast<std::size_t>(count));
        std::vector<ScannedRecord> records = scanner.TakeRecords();
        deliver(records, Permille(gzoffset(file)));
    }
    if (!cancelled) {
        scanner.Finish();
        std::vector<ScannedRecord> records = scanner.TakeRecords();
        deliver(records, 1000);
    }
    gzclose(file);
}

void RecordIndexer::ScanCompressed(const std::atomic<bool>& cancelled, const Deliver& deliver)
{
    GzipPrefetcher reader(m_descriptor, *m_accessIndex, FirstBlockSize, BlockSize);
    RecordScanner scanner(m_format);
    std::vector<char> block;
    bool more = true;
    while (!cancelled && (more = reader.Next(block))) {
        scanner.AddBytes(block.data(), block.size());
        std::vector<ScannedRecord> records = scanner.TakeRecords();
        deliver(records, Permille(static_cast<long long>(reader.CompressedOffset())));
    }
    // A compressed file that stops short ends with its data read and why.
    if (!more && !reader.ErrorText().empty())
        m_readError = QString::fromStdString(reader.ErrorText());
    if (!cancelled) {
        scanner.Finish();
        std::vector<ScannedRecord> records = scanner.TakeRecords();
        deliver(records, 1000);
    }
}

void RecordIndexer::ReadByParsing(const std::atomic<bool>& cancelled, const Deliver& deliver)
{
    // XML readers find their place in a file by seeking, which only a file not compressed allows.
    GzipFileBuffer buffer(::dup(m_descriptor));
    std::filebuf file;
    const bool plain = !buffer.IsCompressed() &&
                       file.open(QFile::encodeName(QStringLiteral("/proc/self/fd/%1").arg(m_descriptor)).constData(),
                                 std::ios::in | std::ios::binary);
    std::istream input(plain ? static_cast<std::streambuf*>(&file) : &buffer);
    bool more = true;
    std::vector<ScannedRecord> records(1);
    while (more && !cancelled && m_streamReader->Next(input, records.front(), more)) {
        deliver(records, Permille(buffer.FileOffset()));
        records.assign(1, ScannedRecord());
    }
    if (buffer.ErrorText())
        m_readError = QString::fromLocal8Bit(buffer.ErrorText());
}

int RecordIndexer::Permille(long long offset) const
{
    if (m_identity.size <= 0)
        return 1000;
    return static_cast<int>(std::clamp(offset * 1000 / m_identity.size, 0LL, 1000LL));
}

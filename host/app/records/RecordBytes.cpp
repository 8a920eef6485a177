/*
 * Opens a file by path for reading records, and refuses it unless its device and inode match the
 * indexed identity. A gzip file also gets a gzFile on a duplicate descriptor. Read tries the
 * access index first, then gzseek and gzread. A plain file is read with pread until the buffer is
 * full.
 */
#include "app/records/RecordBytes.h"

#include "app/records/GzipAccessIndex.h"
#include "app/records/GzipMagic.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

std::unique_ptr<RecordBytes> RecordBytes::Open(const QString& path, const FileIdentity& identity,
                                               std::shared_ptr<const GzipAccessIndex> accessIndex)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    FileIdentity opened;
    // Only device and inode are compared. A change of size or time does not stop the open.
    if (!FileIdentity::OfDescriptor(descriptor, opened) || opened.device != identity.device ||
        opened.inode != identity.inode) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<RecordBytes>(new RecordBytes(descriptor, identity, std::move(accessIndex)));
}

RecordBytes::RecordBytes(int descriptor, const FileIdentity& identity,
                         std::shared_ptr<const GzipAccessIndex> accessIndex)
    : m_descriptor(descriptor)
    , m_identity(identity)
{
    if (GzipMagic::AtStartOf(m_descriptor))
        m_compressed = gzdopen(::dup(m_descriptor), "rb");
    if (m_compressed)
        m_accessIndex = std::move(accessIndex);
}

RecordBytes::~RecordBytes()
{
    if (m_compressed)
        gzclose(m_compressed);
    ::close(m_descriptor);
}

std::unique_ptr<RecordBytes> RecordBytes::Reopened(const QString& path) const
{
    return Open(path, m_identity, m_accessIndex);
}

bool RecordBytes::Read(std::uint64_t offset, std::string& bytes)
{
    // If the index has no point before the offset, or its read fails, the read falls back to
    // gzseek.
    if (m_accessIndex && m_accessIndex->Read(m_descriptor, offset, bytes))
        return true;
    if (m_compressed) {
        // zlib seeks forward by inflating from where it is, backward by starting over.
        if (gzseek(m_compressed, static_cast<z_off_t>(offset), SEEK_SET) < 0)
            return false;
        std::size_t done = 0;
        while (done < bytes.size()) {
            // gzread may return fewer bytes than asked for, so it loops; 0 or less means the end
            // or an error.
            const int count = gzread(m_compressed, bytes.data() + done, static_cast<unsigned>(bytes.size() - done));
            if (count <= 0)
                return false;
            done += static_cast<std::size_t>(count);
        }
        return true;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Each pass reads from offset + done, so a short read continues where it stopped.
        const ssize_t count =
            ::pread(m_descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

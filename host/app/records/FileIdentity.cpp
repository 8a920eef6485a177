/*
 * Records a file's device, inode, size and modification time from stat. It later compares the file
 * now at a path with that record, telling removal, replacement and modification apart.
 */
#include "app/records/FileIdentity.h"

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace {

FileIdentity IdentityOf(const struct stat& status)
{
    FileIdentity identity;
    identity.device = static_cast<unsigned long long>(status.st_dev);
    identity.inode = static_cast<unsigned long long>(status.st_ino);
    identity.size = static_cast<long long>(status.st_size);
    // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
    identity.modified = static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
    return identity;
}

}

bool FileIdentity::OfDescriptor(int descriptor, FileIdentity& identity)
{
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0)
        return false;
    identity = IdentityOf(status);
    return true;
}

FileIdentity::Change FileIdentity::ChangeOf(const QString& path) const
{
    struct stat status = {};
    // Any failure of stat, not only a missing file, is reported as Removed.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return Change::Removed;
    const FileIdentity now = IdentityOf(status);
    // Another device or inode means the path now names a different file. This is checked before
    // size and time.
    if (now.device != device || now.inode != inode)
        return Change::Replaced;
    if (now.size != size || now.modified != modified)
        return Change::Modified;
    return Change::None;
}

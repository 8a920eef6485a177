#pragma once

class QString;

// Which version of a file a document was read from: device, inode, size and modification time. A record is only
// ever parsed from the version that was indexed.
struct FileIdentity
{
    enum class Change { None, Modified, Replaced, Removed };

    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modified = 0;

    // False when the descriptor cannot be examined.
    static bool OfDescriptor(int descriptor, FileIdentity& identity);
    // How the file at the path differs from this identity now.
    Change ChangeOf(const QString& path) const;
};

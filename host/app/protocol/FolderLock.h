#pragma once

#include <QString>

// Holds the lock of a workspace folder, so that saves of the same workspace by several runs of the host come one
// after the other: each checks the file for an outside change and replaces it while no other does. The lock is
// the system's lock on the folder itself (no lock file is left behind) and goes with this object or the process.
class FolderLock
{
public:
    FolderLock() = default;
    ~FolderLock();

    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Waits a few seconds at most for another run's save to end. False with the reason, naming the folder, when
    // the lock cannot be had.
    bool Lock(const QString& folder, QString& error);

private:
    int m_descriptor = -1;
};

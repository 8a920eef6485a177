/*
 * Locks a workspace folder by taking an exclusive flock on a descriptor of the folder itself. It
 * polls without blocking every 5 ms until a 10 s deadline. The lock lasts while the descriptor is
 * open, and the destructor's close releases it.
 */
#include "app/protocol/FolderLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A save takes milliseconds; a run stopped while saving must not stop every other one for good.
constexpr int WaitMilliseconds = 10000;

}

FolderLock::~FolderLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool FolderLock::Lock(const QString& folder, QString& error)
{
    const QString name = QDir::toNativeSeparators(folder);
    m_descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_descriptor < 0) {
        error = QStringLiteral("%1 cannot be locked for saving: %2").arg(name, qt_error_string(errno));
        return false;
    }
    const QDeadlineTimer deadline(WaitMilliseconds);
    while (::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
        // At least one try is made, and EINTR is retried like a busy lock. Only a lock still busy
        // at the deadline gets the other-run message.
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
            error = errno == EWOULDBLOCK
                        ? QStringLiteral("another run is still saving the workspace %1; nothing was saved").arg(name)
                        : QStringLiteral("%1 cannot be locked for saving: %2").arg(name, qt_error_string(errno));
            return false;
        }
        QThread::msleep(5);
    }
    return true;
}

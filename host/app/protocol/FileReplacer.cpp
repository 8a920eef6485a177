#include "app/protocol/FileReplacer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Step = FileReplacer::Step;

const char* Doing(Step step)
{
    switch (step) {
    case Step::Write: return "writing it";
    case Step::Flush: return "writing its end";
    case Step::Sync: return "syncing it to the disk";
    case Step::Close: return "closing it";
    case Step::Rename: return "putting it in place of the old one";
    case Step::SyncFolder: return "syncing its folder to the disk";
    }
    return "";
}

std::optional<Step> StepNamed(const QString& name)
{
    const std::pair<const char*, Step> steps[] = {{"write", Step::Write},   {"flush", Step::Flush},
                                                  {"sync", Step::Sync},     {"close", Step::Close},
                                                  {"rename", Step::Rename}, {"sync-folder", Step::SyncFolder}};
    for (const auto& [text, step] : steps) {
        if (name == QLatin1String(text))
            return step;
    }
    return std::nullopt;
}

// A link is followed, so that the file it names gets the new bytes and the link stays.
QString Target(const QString& file)
{
    const QFileInfo info(file);
    if (!info.isSymLink())
        return file;
    const QString target = info.symLinkTarget();
    return target.isEmpty() ? file : target;
}

// Opens a file that no one else has, beside the target: the rename then stays within one file system.
int OpenNew(const QString& target, mode_t mode, QString& path)
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = info.dir().filePath(QStringLiteral(".%1.%2.new")
                                       .arg(info.fileName())
                                       .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const int descriptor =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

// Permissions and owner as the old file had them; an owner the system does not let this user give stays ours.
void TakeOver(int descriptor, const struct stat& old)
{
    ::fchmod(descriptor, old.st_mode & 07777);
    if (::fchown(descriptor, old.st_uid, old.st_gid) != 0)
        (void)::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
}

// A file system that cannot sync a folder (EINVAL) keeps its entries without being asked.
int SyncFolder(const QByteArray& folder)
{
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    const int result = ::fsync(descriptor) == 0 || errno == EINVAL ? 0 : -1;
    const int reason = errno;
    ::close(descriptor);
    errno = reason;
    return result;
}

}

FileReplacer::Outcome FileReplacer::Replace(const QString& file, const QByteArray& bytes, QString& error)
{
    const QStringList configured = qEnvironmentVariable("ORRA_SAVE_FAULT").split(QLatin1Char(':'));
    if (!m_fault && configured.size() == 2 && StepNamed(configured.at(0)))
        m_fault = Fault{*StepNamed(configured.at(0)), configured.at(1).toInt()};
    const Outcome outcome = Run(file, bytes, error);
    m_fault.reset();
    return outcome;
}

FileReplacer::Outcome FileReplacer::Run(const QString& file, const QByteArray& bytes, QString& error) const
{
    const QString target = Target(file);
    const QByteArray targetPath = QFile::encodeName(target);
    QByteArray newName;
    // Until the rename, a failure takes the new file away and leaves the old one as it was.
    const auto fail = [&](const QString& doing) {
        const int reason = errno;
        if (!newName.isEmpty())
            ::unlink(newName.constData());
        error = QStringLiteral("%1 cannot be written: %2 (while %3); the file is as it was")
                    .arg(QDir::toNativeSeparators(file), qt_error_string(reason), doing);
        return Outcome::Failed;
    };
    struct stat old = {};
    const bool existed = ::stat(targetPath.constData(), &old) == 0;
    QString newPath;
    const int descriptor = OpenNew(target, existed ? old.st_mode & 07777 : 0666, newPath);
    if (descriptor < 0)
        return fail(QStringLiteral("making a new file beside it"));
    newName = QFile::encodeName(newPath);
    if (existed)
        TakeOver(descriptor, old);
    Step failed = Step::Sync;
    if (!WriteBuffered(descriptor, bytes, failed) || !Done(Step::Sync, [descriptor] { return ::fsync(descriptor); })) {
        const int reason = errno;
        ::close(descriptor);
        errno = reason;
        return fail(QString::fromLatin1(Doing(failed)));
    }
    // The descriptor is released even when close reports an error, which may be the first word of a full disk.
    if (!Done(Step::Close, [descriptor] { return ::close(descriptor); }))
        return fail(QString::fromLatin1(Doing(Step::Close)));
    if (!Done(Step::Rename, [&] { return ::rename(newName.constData(), targetPath.constData()); }))
        return fail(QString::fromLatin1(Doing(Step::Rename)));
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    if (!Done(Step::SyncFolder, [&folder] { return SyncFolder(folder); })) {
        error =
            QStringLiteral("%1 was written, but not all is safe: %2 (while %3); save again to be sure it is kept")
                .arg(QDir::toNativeSeparators(file), qt_error_string(errno), QLatin1String(Doing(Step::SyncFolder)));
        return Outcome::ReplacedNotSynced;
    }
    return Outcome::Replaced;
}

bool FileReplacer::WriteBuffered(int descriptor, const QByteArray& bytes, Step& failed) const
{
    const qint64 buffers = qMax<qint64>(1, (bytes.size() + BufferSize - 1) / BufferSize);
    for (qint64 i = 0; i < buffers; ++i) {
        const qint64 start = i * BufferSize;
        const Step step = i + 1 == buffers ? Step::Flush : Step::Write;
        // A file within one buffer has one call, which is then the first write as well as the flush.
        const bool faulty = m_fault && ((m_fault->step == Step::Write && i == 0) || m_fault->step == step);
        if (!WriteAll(descriptor, bytes.constData() + start, qMin(BufferSize, bytes.size() - start), faulty)) {
            failed = faulty ? m_fault->step : step;
            return false;
        }
    }
    return true;
}

bool FileReplacer::WriteAll(int descriptor, const char* data, qint64 size, bool faulty) const
{
    // A failing disk takes some of the bytes first.
    const qint64 end = faulty ? size / 2 : size;
    for (qint64 done = 0; done < end;) {
        const ssize_t written = ::write(descriptor, data + done, static_cast<size_t>(end - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            errno = written == 0 ? ENOSPC : errno;
            return false;
        }
        done += written;
    }
    if (faulty)
        errno = m_fault->errorNumber;
    return !faulty;
}

template <typename Call> bool FileReplacer::Done(Step step, Call call) const
{
    if (m_fault && m_fault->step == step) {
        // A close is made all the same: its descriptor is gone whatever it reports.
        if (step == Step::Close)
            call();
        errno = m_fault->errorNumber;
        return false;
    }
    int result = call();
    while (result != 0 && errno == EINTR && step != Step::Close)
        result = call();
    return result == 0;
}

void FileReplacer::FailNextAt(Step step, int errorNumber)
{
    m_fault = Fault{step, errorNumber};
}

void FileReplacer::ClearFailure()
{
    m_fault.reset();
}

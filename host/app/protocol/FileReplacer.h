#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Replaces a file's bytes in one step: they are written to a new file beside it, which is synced to the disk and
// renamed over the file, and then the folder is synced so that the rename itself survives a power cut. Every step
// is checked: a full disk or a failing device is reported in the system's own words, and until the rename the old
// file stays as it was. The new file takes the old one's permissions and, where the system allows, its owner.
class FileReplacer
{
public:
    // The steps of a replacement, in order. The bytes go to the system in buffers of BufferSize: Write is the first
    // buffer, Flush the last (one and the same call for a file within one buffer).
    enum class Step { Write, Flush, Sync, Close, Rename, SyncFolder };

    enum class Outcome {
        Replaced,
        // Nothing changed: the old file (or its absence) is as it was.
        Failed,
        // The file holds the new bytes, but the folder could not be synced: a power cut may still bring back the
        // old one.
        ReplacedNotSynced,
    };

    static constexpr qint64 BufferSize = 64 * 1024;

    // error: the file's name and the system's reason, when the outcome is not Replaced.
    Outcome Replace(const QString& file, const QByteArray& bytes, QString& error);

    // Test seam: the next Replace fails at this step with this error number (errno), as the system would report it;
    // a failing Write or Flush first writes half of its bytes, as a disk that fills up does. The environment
    // variable ORRA_SAVE_FAULT ("STEP:ERRNO", STEP one of write, flush, sync, close, rename, sync-folder) does the
    // same for every replacement in the process, so that a test can fail a headless run's save.
    void FailNextAt(Step step, int errorNumber);
    void ClearFailure();

private:
    struct Fault
    {
        Step step;
        int errorNumber;
    };

    Outcome Run(const QString& file, const QByteArray& bytes, QString& error) const;
    // The bytes in buffers of BufferSize; false with errno and the failed step.
    bool WriteBuffered(int descriptor, const QByteArray& bytes, Step& failed) const;
    bool WriteAll(int descriptor, const char* data, qint64 size, bool faulty) const;
    // Runs a step's system call (0 on success), or fails it as the seam says; false with errno.
    template <typename Call> bool Done(Step step, Call call) const;

    std::optional<Fault> m_fault;
};

/*
 * Runs one RecordSearch::Find on a WorkerThread started from the constructor, and carries its
 * progress and result back to the object's thread as queued calls. The cancel flag is atomic
 * because it is set on the owner's thread and read between runs of records on the search thread.
 */
#include "app/viewer/BackgroundFind.h"

#include "app/documents/RecordSearch.h"

#include <QMetaObject>

std::function<void()>& BackgroundFind::BeforeEachRun()
{
    static std::function<void()> hook;
    return hook;
}

BackgroundFind::BackgroundFind(std::unique_ptr<RecordSearch> search, DataItemFinder finder, std::size_t from,
                               QObject* parent)
    : QObject(parent)
    , m_search(std::move(search))
{
    // The hook is copied now, so a test's later change of BeforeEachRun does not reach a search
    // already posted.
    m_thread.Post([this, finder = std::move(finder), from, beforeEachRun = BeforeEachRun()] {
        Run(finder, from, beforeEachRun);
    });
}

BackgroundFind::~BackgroundFind()
{
    Cancel();
}

void BackgroundFind::Cancel()
{
    m_cancelled = true;
}

bool BackgroundFind::IsCancelled() const
{
    return m_cancelled;
}

// On the search thread. Queued to this object: dropped by Qt if it is gone by then.
void BackgroundFind::Run(const DataItemFinder& finder, std::size_t from, const std::function<void()>& beforeEachRun)
{
    int reported = -1;
    const long long found = m_search->Find(finder, from, [&](std::size_t done, std::size_t total) {
        if (beforeEachRun)
            beforeEachRun();
        // Progress is sent only when the whole percent changes, so even a million records give at
        // most 101 progressed signals.
        const int percent = static_cast<int>(100 * done / total);
        if (percent != reported) {
            reported = percent;
            QMetaObject::invokeMethod(
                this, [this, percent] { emit progressed(percent); }, Qt::QueuedConnection);
        }
        return !m_cancelled.load();
    });
    QMetaObject::invokeMethod(
        this,
        [this, found] {
            if (!m_cancelled)
                emit finished(found);
            emit ended();
        },
        Qt::QueuedConnection);
}

#pragma once

#include "app/records/DataItemFinder.h"
#include "app/threads/WorkerThread.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class RecordSearch;

// A search by a data item's value on a thread of its own, so that the window keeps turning through a million
// records: progress and the result come back on the owner's thread; Cancel stops it at the next run of records.
// The destructor cancels and waits for it.
class BackgroundFind : public QObject
{
    Q_OBJECT

public:
    // Called on the search thread before each run of records is read; a test holds the search there.
    static std::function<void()>& BeforeEachRun();

    BackgroundFind(std::unique_ptr<RecordSearch> search, DataItemFinder finder, std::size_t from,
                   QObject* parent = nullptr);
    ~BackgroundFind() override;

    void Cancel();
    bool IsCancelled() const;

signals:
    void progressed(int percent);
    // -1 when nothing matched; not sent once cancelled.
    void finished(long long record);
    // Last of all, cancelled or not: the thread is done and the object may go.
    void ended();

private:
    void Run(const DataItemFinder& finder, std::size_t from, const std::function<void()>& beforeEachRun);

    std::unique_ptr<RecordSearch> m_search;
    std::atomic<bool> m_cancelled{false};
    // Last: stops before what the search uses goes.
    WorkerThread m_thread;
};

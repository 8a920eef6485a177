/*
 * Qt Test cases for WorkerThread. Posted jobs run one at a time, in order, on a single thread that
 * is not the caller's. DropWaiting discards queued jobs but leaves the running one alone.
 * Destroying the worker discards queued jobs and waits for the running one to finish. Semaphores
 * hold a job inside its body, so each test can act while that job is running.
 */
#include "app/threads/WorkerThread.h"

#include <QSemaphore>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Releases the semaphore when the job holding it is destroyed, run or dropped: a job that waits for it runs until
// the worker lets go of the job that holds it.
struct ReleaseOnDestruction
{
    // Held by reference, so the semaphore must outlive every job that keeps this object.
    QSemaphore& semaphore;
    ~ReleaseOnDestruction() { semaphore.release(); }
};

}

class tst_Threads : public QObject
{
    Q_OBJECT

private slots:
    void jobsRunInTurnOffTheCallersThread();
    void waitingJobsCanBeDropped();
    void destructionDropsWaitingJobsAndWaitsForTheRunningOne();
};

void tst_Threads::jobsRunInTurnOffTheCallersThread()
{
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    QSemaphore done;
    WorkerThread worker;
    for (int job = 0; job < 100; ++job) {
        // The vectors are only read after done is acquired, which happens once the last job has
        // run.
        worker.Post([&ran, &threads, job] {
            ran.push_back(job);
            threads.push_back(std::this_thread::get_id());
        });
    }
    // Posted last, so by the worker's order it runs after all 100 jobs.
    worker.Post([&done] { done.release(); });
    done.acquire();
    QCOMPARE(ran.size(), std::size_t(100));
    for (int job = 0; job < 100; ++job)
        QCOMPARE(ran[static_cast<std::size_t>(job)], job);
    QVERIFY(std::all_of(threads.begin(), threads.end(), [&threads](std::thread::id id) {
        // Every job ran on the first job's thread, and none ran on the test's thread.
        return id == threads.front() && id != std::this_thread::get_id();
    }));
}

void tst_Threads::waitingJobsCanBeDropped()
{
    std::vector<int> ran;
    QSemaphore started;
    QSemaphore release;
    QSemaphore done;
    WorkerThread worker;
    // This job blocks on release, so job 2 is still queued when DropWaiting runs.
    worker.Post([&] {
        started.release();
        release.acquire();
        ran.push_back(1);
    });
    worker.Post([&ran] { ran.push_back(2); });
    // Waiting for started makes sure job 1 is already running, not queued, when the queue is
    // dropped.
    started.acquire();
    worker.DropWaiting();
    worker.Post([&] {
        ran.push_back(3);
        done.release();
    });
    release.release();
    done.acquire();
    // Job 1 finished, job 2 was dropped, and job 3, posted after the drop, still ran.
    QCOMPARE(ran, (std::vector<int>{1, 3}));
}

void tst_Threads::destructionDropsWaitingJobsAndWaitsForTheRunningOne()
{
    QSemaphore started;
    QSemaphore release;
    std::atomic<bool> runningFinished{false};
    std::atomic<bool> waitingRan{false};
    auto worker = std::make_unique<WorkerThread>();
    worker->Post([&] {
        started.release();
        release.acquire();
        runningFinished = true;
    });
    // The running job goes on only once this one is dropped.
    std::shared_ptr<ReleaseOnDestruction> dropped(new ReleaseOnDestruction{release});
    worker->Post([&waitingRan, dropped] { waitingRan = true; });
    // After this reset, the queued job's captured copy is the only owner, so the semaphore is
    // released exactly when the worker destroys that job.
    dropped.reset();
    started.acquire();
    // The destructor must drop the waiting job before waiting; that releases the running job,
    // which then finishes before reset returns. In the other order this would hang.
    worker.reset();
    // runningFinished shows the destructor waited for the running job, and !waitingRan shows the
    // queued job was discarded.
    QVERIFY(runningFinished);
    QVERIFY(!waitingRan);
}

QTEST_GUILESS_MAIN(tst_Threads)
#include "tst_threads.moc"

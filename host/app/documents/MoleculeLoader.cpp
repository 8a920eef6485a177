/*
 * Runs a RecordIndexer on the loader's own worker thread and passes each block of records, the
 * progress and the final problems through a mutex-guarded channel. A queued call to TakeDelivery
 * drains that channel on the loader's thread, adds the molecules to the document and emits the
 * row, progress and problem signals. Stop only sets the atomic flag that the indexer polls. Finish
 * runs once, in one of three cases: the delivery marked done arrives, the document expires, or
 * Cancel is called.
 */
#include "app/documents/MoleculeLoader.h"

#include "app/documents/MoleculeFileReader.h"
#include "app/documents/MoleculeLibrary.h"
#include "app/records/PathProblem.h"
#include "app/records/RecordIndexer.h"

#include "chem/ChemDoc.h"
#include "chem/TreeRoot.h"

#include <QCoreApplication>

namespace {

// Records go to the window's thread at most this often, and at once when indexing ends: each hand-over wakes that
// thread, which costs the indexing more than the records that arrive meanwhile cost the hand-over.
constexpr auto HandOverInterval = std::chrono::milliseconds(20);

}

MoleculeLoader::MoleculeLoader(std::unique_ptr<RecordIndexer> indexer,
                               const boost::shared_ptr<MoleculeLibrary>& library,
                               const boost::shared_ptr<ChemDoc>& document, RecordHook hook)
    : m_indexer(std::move(indexer))
    , m_library(library)
    , m_document(document)
    , m_hook(std::move(hook))
    , m_path(m_indexer->Path())
{
    // Quitting stops every indexer; their owners' destruction then waits for each.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &MoleculeLoader::Stop);
    // Posted last, so every member that Run uses is already set when the worker starts.
    m_thread.Post([this] { Run(); });
}

MoleculeLoader::~MoleculeLoader()
{
    // Only requests the stop. m_thread is declared last, so it is destroyed first, and its
    // destruction waits for Run while the indexer and the channel still exist.
    Stop();
}

void MoleculeLoader::Cancel()
{
    // A finished loader ignores Cancel, so finished() and the cancellation problem go out at most
    // once.
    if (m_finished)
        return;
    m_cancelled = true;
    Stop();
    // Adds what was already handed over before finishing. A later hand-over from Run is ignored,
    // because TakeDelivery returns at once after Finish.
    TakeDelivery();
    // TakeDelivery may already have finished, if the drained channel was marked done or the
    // document expired.
    if (!m_finished)
        Finish();
}

void MoleculeLoader::Run()
{
    // Running total over all blocks, passed to the hook and to FinalProblems.
    std::size_t found = 0;
    m_indexer->Run(m_stop, [this, &found](std::vector<ScannedRecord>& records, int permille) {
        found += records.size();
        HandOver(records, {}, permille, false);
        if (m_hook)
            m_hook(static_cast<int>(found));
    });
    std::vector<ScannedRecord> none;
    // The closing hand-over is marked done, so the interval does not hold it back. Final problems
    // are asked for only when indexing was not stopped.
    HandOver(none, m_stop ? QStringList() : m_indexer->FinalProblems(found), 1000, true);
}

void MoleculeLoader::HandOver(std::vector<ScannedRecord>& records, const QStringList& problems, int progress,
                              bool done)
{
    std::lock_guard<std::mutex> lock(m_channel.mutex);
    if (!records.empty()) {
        // The total over all batches lets AddMolecules compute the row range without walking them.
        m_channel.records += records.size();
        m_channel.batches.push_back(std::move(records));
    }
    m_channel.problems << problems;
    // Only the latest progress and done state survive until the next delivery.
    m_channel.progress = progress;
    m_channel.done = done;
    const auto now = std::chrono::steady_clock::now();
    // At 20 ms, a block at 0 ms is posted, and blocks at 5 and 12 ms only accumulate. A block at
    // 25 ms is posted, provided the earlier delivery has run, and it carries everything waiting.
    if (m_channel.posted || (!done && m_channel.lastPosted && now - *m_channel.lastPosted < HandOverInterval))
        return;
    m_channel.posted = true;
    m_channel.lastPosted = now;
    // Queued, so TakeDelivery runs from the event loop of the loader's own thread, not from the
    // indexing thread.
    QMetaObject::invokeMethod(this, &MoleculeLoader::TakeDelivery, Qt::QueuedConnection);
}

void MoleculeLoader::TakeDelivery()
{
    // A delivery still queued when the loader finished is dropped.
    if (m_finished)
        return;
    std::vector<std::vector<ScannedRecord>> batches;
    std::size_t records = 0;
    QStringList problems;
    bool done = false;
    {
        std::lock_guard<std::mutex> lock(m_channel.mutex);
        // Swapping under the lock keeps it short; the document work happens after the lock is
        // released.
        batches.swap(m_channel.batches);
        std::swap(records, m_channel.records);
        problems.swap(m_channel.problems);
        m_progress = m_channel.progress;
        done = m_channel.done;
        // Lets the next HandOver queue another delivery.
        m_channel.posted = false;
    }
    // With no document left, indexing is stopped, AddMolecules does nothing, and the check below
    // finishes.
    if (m_document.expired())
        Stop();
    AddMolecules(batches, records);
    for (const QString& problem : problems)
        AddProblem(problem);
    emit progressChanged(m_progress);
    if (done || m_document.expired())
        Finish();
}

void MoleculeLoader::AddMolecules(const std::vector<std::vector<ScannedRecord>>& batches, std::size_t records)
{
    const boost::shared_ptr<ChemDoc> document = m_document.lock();
    if (!document || records == 0)
        return;
    // New rows follow the existing children. With 10 children and 5 records, first is 10 and last
    // is 14.
    const int first = static_cast<int>(document->GetTreeRoot()->GetChildCount());
    const int last = first + static_cast<int>(records) - 1;
    emit moleculesAboutToBeAdded(first, last);
    QStringList problems;
    for (const std::vector<ScannedRecord>& batch : batches)
        MoleculeFileReader::AddMolecules(batch, *m_library, *document, problems);
    // Counts the records given to the document; the cancellation message reports it.
    m_found += static_cast<int>(records);
    emit moleculesAdded(first, last);
    for (const QString& problem : problems)
        emit problemFound(problem);
}

void MoleculeLoader::AddProblem(const QString& problem)
{
    // A problem that already names the file passes unchanged; any other gets the path from
    // PathProblem::Text.
    emit problemFound(PathProblem::Names(problem, m_path) ? problem : PathProblem::Text(m_path, problem));
}

void MoleculeLoader::Finish()
{
    // Sent before finished(), so receivers get it among the problems.
    if (m_cancelled)
        AddProblem(QStringLiteral("loading was cancelled after %1 molecules").arg(m_found));
    m_finished = true;
    emit finished();
}

void MoleculeLoader::Stop()
{
    // The indexer sees the flag after its current block; Run then skips the final problems.
    m_stop = true;
}

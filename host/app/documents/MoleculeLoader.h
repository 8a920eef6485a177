#pragma once

#include "app/threads/WorkerThread.h"

#include <QObject>
#include <QStringList>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class ChemDoc;
class MoleculeLibrary;
class RecordIndexer;
struct ScannedRecord;

// Indexes a molecule file on a thread of its own and gives its document one molecule node per record as the
// records are found, on the thread that made the loader, so the data model is only ever changed there. The
// records are parsed when first needed (see IndexedMolecule). Owned by the file's OpenedFile.
//
// The loader owns its thread: Cancel stops the indexing and returns at once; destroying the loader stops the
// indexing and waits for it (the scan looks at the stop request after every block it reads); the application's
// quitting stops it too. It needs the application, whose event loop hands the records over.
class MoleculeLoader : public QObject
{
    Q_OBJECT

public:
    using RecordHook = std::function<void(int records)>;

    // Starts indexing; the indexer must be open. The hook, if any, is called on the indexing thread after each
    // handover with the number of records found so far.
    MoleculeLoader(std::unique_ptr<RecordIndexer> indexer, const boost::shared_ptr<MoleculeLibrary>& library,
                   const boost::shared_ptr<ChemDoc>& document, RecordHook hook);
    ~MoleculeLoader() override;

    // Stops indexing now; the molecules added so far stay.
    void Cancel();

signals:
    // first..last are positions among the tree root's children.
    void moleculesAboutToBeAdded(int first, int last);
    void moleculesAdded(int first, int last);
    void progressChanged(int permille);
    // A text naming the file.
    void problemFound(const QString& problem);
    void finished();

private:
    struct Channel
    {
        std::mutex mutex;
        // As the indexer handed them, a block's records each, so that handing them over moves no record.
        std::vector<std::vector<ScannedRecord>> batches;
        std::size_t records = 0;
        QStringList problems;
        int progress = 0;
        bool done = false;
        // One delivery at a time is queued; whatever arrives meanwhile goes with it.
        bool posted = false;
        std::optional<std::chrono::steady_clock::time_point> lastPosted;
    };

    void Run();
    void HandOver(std::vector<ScannedRecord>& records, const QStringList& problems, int progress, bool done);
    void TakeDelivery();
    void AddMolecules(const std::vector<std::vector<ScannedRecord>>& batches, std::size_t records);
    void AddProblem(const QString& problem);
    void Finish();
    void Stop();

    std::unique_ptr<RecordIndexer> m_indexer;
    boost::shared_ptr<MoleculeLibrary> m_library;
    boost::weak_ptr<ChemDoc> m_document;
    const RecordHook m_hook;
    QString m_path;
    Channel m_channel;
    std::atomic<bool> m_stop{false};
    int m_progress = 0;
    int m_found = 0;
    bool m_cancelled = false;
    bool m_finished = false;
    // Last: stops before what the indexing uses goes.
    WorkerThread m_thread;
};

#pragma once

#include <QObject>
#include <QStringList>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ChemDoc;
class MoleculeLibrary;
class RecordIndexer;
struct ScannedRecord;

// Indexes a molecule file on a thread of its own and gives its document one molecule node per record as the
// records are found, on the thread that started the loader, so the data model is only ever changed there. The
// records are parsed when first needed (see IndexedMolecule).
//
// The loader owns its thread: Cancel stops the indexing and returns at once; destroying the loader stops the
// thread and waits for it (the scan looks at the stop request after every block it reads). A loader belongs to the
// application until a window takes it (QObject parent); it is deleted with its owner, or once its document is gone.
class MoleculeLoader : public QObject
{
    Q_OBJECT

public:
    // Needs a QCoreApplication; the indexer must be open. Returns the document the loader fills (see Of).
    static boost::shared_ptr<ChemDoc> Start(std::unique_ptr<RecordIndexer> indexer);
    // Reads the file of a document again into it, which must have lost its molecules; the previous library hands
    // over to the new one. Needs a QCoreApplication; the indexer must be open.
    static MoleculeLoader* Reload(std::unique_ptr<RecordIndexer> indexer, const boost::shared_ptr<ChemDoc>& document,
                                  MoleculeLibrary& previous);
    // The loader of the document; null for a document no loader reads.
    static MoleculeLoader* Of(const ChemDoc* document);
    static bool AllFinished();
    // Runs the event loop until every loader has finished. Returns the problems of all loaders, each naming its file.
    static QStringList WaitForAll();
    // Called on the indexing thread after each handover with the number of records found so far; tests use it to
    // hold the indexer at a known point.
    static void SetRecordHook(std::function<void(int records)> hook);

    ~MoleculeLoader() override;

    // Stops indexing now; the molecules added so far stay.
    void Cancel();
    bool IsFinished() const;
    // 0 to 1000.
    int Progress() const;
    // Problems met so far (by the index, and by parsing records), each naming the file.
    const QStringList& Problems() const;
    const boost::shared_ptr<MoleculeLibrary>& Library() const;

signals:
    // first..last are positions among the tree root's children.
    void moleculesAboutToBeAdded(int first, int last);
    void moleculesAdded(int first, int last);
    void progressChanged(int permille);
    void problemFound(const QString& problem);
    void finished();

private:
    struct Channel
    {
        std::mutex mutex;
        std::vector<ScannedRecord> records;
        QStringList problems;
        int progress = 0;
        bool done = false;
        // One delivery at a time is queued; whatever arrives meanwhile goes with it.
        bool posted = false;
        std::size_t delivered = 0;
        std::chrono::steady_clock::time_point lastPosted;
    };

    MoleculeLoader(std::unique_ptr<RecordIndexer> indexer, const boost::shared_ptr<MoleculeLibrary>& library,
                   const boost::shared_ptr<ChemDoc>& document);

    static boost::shared_ptr<MoleculeLibrary> LibraryOf(const RecordIndexer& indexer);
    static MoleculeLoader* Launch(std::unique_ptr<RecordIndexer> indexer,
                                  const boost::shared_ptr<MoleculeLibrary>& library,
                                  const boost::shared_ptr<ChemDoc>& document);

    void Run();
    void HandOver(std::vector<ScannedRecord>& records, const QStringList& problems, int progress, bool done);
    bool IsWorthPosting(bool done) const;
    void TakeDelivery();
    void AddMolecules(std::vector<ScannedRecord>& records);
    void AddProblem(const QString& problem);
    void Finish();
    void Stop();

    static std::vector<MoleculeLoader*>& Loaders();
    // Set on the test's thread, called on the indexing thread: swapped and read atomically.
    static std::shared_ptr<const std::function<void(int)>>& RecordHook();

    std::unique_ptr<RecordIndexer> m_indexer;
    boost::shared_ptr<MoleculeLibrary> m_library;
    boost::weak_ptr<ChemDoc> m_document;
    QString m_path;
    QString m_name;
    Channel m_channel;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    QStringList m_problems;
    int m_progress = 0;
    int m_found = 0;
    bool m_cancelled = false;
    bool m_finished = false;
};

#pragma once

#include <QObject>
#include <QStringList>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ChemDoc;
class Molecule;
class MoleculeFileReader;

// Reads a molecule file into its document on a thread of its own. The molecules become children of the document's
// tree root on the thread that started the loader, in file order, as soon as they are read, so the data model is
// only ever changed there. A loader lives as long as the application; it stops when its document goes away.
class MoleculeLoader : public QObject
{
    Q_OBJECT

public:
    // Needs a QCoreApplication. The reader must be open.
    static MoleculeLoader* Start(std::unique_ptr<MoleculeFileReader> reader,
                                 const boost::shared_ptr<ChemDoc>& document);
    // The loader of the document; null for a document no loader reads.
    static MoleculeLoader* Of(const ChemDoc* document);
    static bool AllFinished();
    // Runs the event loop until every loader has finished. Returns the problems of all loaders, each naming its file.
    static QStringList WaitForAll();
    // Called on the reading thread after each record has been handed over; tests use it to hold the reader at a
    // known record. The number is 1-based.
    static void SetRecordHook(std::function<void(int record)> hook);

    ~MoleculeLoader() override;

    // Stops reading after the record being read; the molecules read so far stay.
    void Cancel();
    bool IsFinished() const;
    bool WasCancelled() const;
    // 0 to 1000.
    int Progress() const;
    // Problems met so far, each naming the file.
    const QStringList& Problems() const;

signals:
    // first..last are positions among the tree root's children.
    void moleculesAboutToBeAdded(int first, int last);
    void moleculesAdded(int first, int last);
    void progressChanged(int permille);
    void problemFound(const QString& problem);
    void finished();

private:
    MoleculeLoader(std::unique_ptr<MoleculeFileReader> reader, const boost::shared_ptr<ChemDoc>& document);

    void Run();
    void HandOver(std::unique_ptr<Molecule> molecule, const QStringList& problems, bool done);
    void TakeDelivery();
    void Finish();

    static std::vector<MoleculeLoader*>& Loaders();
    static std::function<void(int)>& RecordHook();

    std::unique_ptr<MoleculeFileReader> m_reader;
    boost::weak_ptr<ChemDoc> m_document;
    QString m_path;
    std::thread m_thread;
    std::atomic<bool> m_cancelled{false};

    // Handed from the reading thread to the loader's thread.
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Molecule>> m_delivered;
    QStringList m_deliveredProblems;
    int m_deliveredProgress = 0;
    bool m_deliveredDone = false;
    bool m_deliveryPosted = false;

    QStringList m_problems;
    int m_progress = 0;
    bool m_finished = false;
};

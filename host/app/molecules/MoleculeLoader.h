#pragma once

#include <QObject>
#include <QStringList>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <functional>
#include <memory>
#include <vector>

class ChemDoc;
class Molecule;
class MoleculeFileReader;

// Reads a molecule file into its document on a thread of its own. The molecules become children of the document's
// tree root on the thread that started the loader, in file order, as soon as they are read, so the data model is
// only ever changed there. A loader lives as long as the application; it stops when its document goes away.
//
// Open Babel cannot be interrupted inside a record, and a record of a huge molecule can take it minutes, so Cancel
// finishes the loader at once: the reading thread is left to end that record on its own, and what it reads after
// is dropped.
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

    // Stops loading now; the molecules added so far stay.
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
    // What the reading thread hands over; shared with it, so that it may outlive the loader.
    struct Channel;

    MoleculeLoader(const boost::shared_ptr<ChemDoc>& document, const QString& path);

    static void Run(std::shared_ptr<Channel> channel, std::unique_ptr<MoleculeFileReader> reader);
    static void HandOver(Channel& channel, std::unique_ptr<Molecule> molecule, const QStringList& problems,
                         int progress, bool done);
    void TakeDelivery();
    void AddMolecules(std::vector<std::unique_ptr<Molecule>>& molecules);
    void AddProblem(const QString& problem);
    void Finish();

    static std::vector<MoleculeLoader*>& Loaders();
    // Set on the test's thread, called on the reading thread: swapped and read atomically.
    static std::shared_ptr<const std::function<void(int)>>& RecordHook();

    std::shared_ptr<Channel> m_channel;
    boost::weak_ptr<ChemDoc> m_document;
    QString m_path;
    QStringList m_problems;
    int m_progress = 0;
    int m_added = 0;
    bool m_cancelled = false;
    bool m_finished = false;
};

#pragma once

#include <QObject>
#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <memory>

class ChemDoc;
class Molecule;
class MoleculeLibrary;
class MoleculeLoader;
class RecordIndexer;
class WorkerThread;

// One open document and what reads it: the document, the library of its records (molecule files only) and, while
// the file is indexed on a thread, its loader. Whoever opens a document holds its OpenedFile and hands it on; the
// signals of the loader and the library come from here, across reloads. The document's molecules point into the
// library, which the document keeps (see MoleculeLibrary::MakeDocument), so a document handed on alone stays whole.
// Used on the thread that opened it.
class OpenedFile : public QObject
{
    Q_OBJECT

public:
    enum class Reading
    {
        // The whole index is built on the calling thread before Open returns; parsed molecules beyond the bound
        // are released at once.
        AtOnce,
        // A loader indexes the file on a thread of its own and hands the records over through the application's
        // event loop; large records are parsed on a parsing thread when a view asks (IndexedMolecule::FillSoon);
        // parsed molecules are released from the event loop.
        OnThread,
    };

    // Whoever opens a file says how it is read.
    struct Options
    {
        Options(Reading how, std::function<void(int records)> hook = {});

        Reading reading;
        // Called on the indexing thread after each block of records handed over, with the number found so far.
        std::function<void(int records)> recordHook;
    };

    // Null when the file cannot be opened, or, read at once, holds no record; the problems (each naming the file)
    // are appended. Query files (see DocumentReader::IsQueryFile) are read at once whatever the options say.
    static std::shared_ptr<OpenedFile> Open(const QString& path, const Options& options, QStringList& problems);
    // A document built in memory, read as it is: no library, nothing to index or reload.
    static std::shared_ptr<OpenedFile> Holding(const boost::shared_ptr<ChemDoc>& document);
    ~OpenedFile() override;

    const boost::shared_ptr<ChemDoc>& Document() const;
    QString Path() const;
    // Null for a query document.
    MoleculeLibrary* Library() const;
    bool IsFinished() const;
    // 0 to 1000.
    int Progress() const;
    // What indexing and parsing found since the file was (re)opened, each naming the file.
    const QStringList& Problems() const;
    // Runs the event loop until the file is indexed.
    void WaitUntilIndexed();
    // Stops indexing; the molecules found so far stay.
    void Cancel();
    // Reads the file again into the same document, which first loses its molecules (see moleculesAboutToBeCleared);
    // false, with the problem naming the file, when it cannot be read and nothing changed. Molecule files only.
    bool Reload(QString& problem);

signals:
    // first..last are positions among the tree root's children.
    void moleculesAboutToBeAdded(int first, int last);
    void moleculesAdded(int first, int last);
    void moleculesAboutToBeCleared();
    void moleculesCleared();
    void progressChanged(int permille);
    void problemFound(const QString& problem);
    void finished();
    // Around a parsed molecule forgetting its atoms and bonds; rows is the number of its children built as nodes.
    void moleculeAboutToBeReleased(Molecule* molecule, int rows);
    void moleculeReleased(Molecule* molecule);
    void fileChanged();
    // A molecule whose record was parsed on the parsing thread has its atoms and bonds.
    void moleculeFilled(Molecule* molecule);

private:
    OpenedFile(const QString& path, const Options& options);

    // Reads a query file whole, or indexes a molecule file (at once, or starting its loader). False when the file
    // cannot be opened: problem says why, without the path, unless a reader named the file in problems itself.
    bool Read(QString& problem, QStringList& problems);
    bool ReadQueryFile(QStringList& problems);
    bool ReadAtOnce(RecordIndexer& indexer);
    void StartLoader(std::unique_ptr<RecordIndexer> indexer);
    void MakeLibrary(const RecordIndexer& indexer);
    void AddProblem(const QString& problem);
    void Finish();
    void FillParsed(qulonglong record);

    QString m_path;
    Options m_options;
    boost::shared_ptr<ChemDoc> m_document;
    boost::shared_ptr<MoleculeLibrary> m_library;
    std::unique_ptr<MoleculeLoader> m_loader;
    // Stops before the libraries it parses for go.
    std::unique_ptr<WorkerThread> m_parsingThread;
    QStringList m_problems;
    int m_progress = 0;
    bool m_finished = false;
};

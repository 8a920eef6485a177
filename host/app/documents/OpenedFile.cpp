/*
 * Creates and owns what backs one open document. Query files are read whole. Molecule files get a
 * MoleculeLibrary and are indexed either on the calling thread or by a MoleculeLoader whose
 * signals are relayed from here. Open builds the object and calls Read. Reload keeps the document,
 * clears its tree, makes a new library after the old one and indexes again. m_progress, m_finished
 * and m_problems follow the loader or the at-once read. Holding wraps an existing document with
 * these already final.
 */
#include "app/documents/OpenedFile.h"

#include "app/documents/DocumentReader.h"
#include "app/documents/IndexedMolecule.h"
#include "app/documents/MoleculeFileReader.h"
#include "app/documents/MoleculeLibrary.h"
#include "app/documents/MoleculeLoader.h"
#include "app/documents/QueryFileReader.h"
#include "app/records/PathProblem.h"
#include "app/records/RecordIndexer.h"
#include "app/threads/WorkerThread.h"

#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/TreeRoot.h"

#include <QCoreApplication>
#include <QEventLoop>

OpenedFile::Options::Options(Reading how, std::function<void(int records)> hook)
    : reading(how)
    , recordHook(std::move(hook))
{
}

std::shared_ptr<OpenedFile> OpenedFile::Open(const QString& path, const Options& options, QStringList& problems)
{
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<OpenedFile> file(new OpenedFile(path, options));
    QString problem;
    if (file->Read(problem, problems))
        return file;
    // An empty problem means the reader already put its own text, naming the file, into problems.
    if (!problem.isEmpty())
        problems << PathProblem::Text(path, problem);
    return nullptr;
}

bool OpenedFile::Read(QString& problem, QStringList& problems)
{
    problem = MoleculeFileReader::FileProblem(m_path);
    if (!problem.isEmpty()) {
        // Worded so that it reads naturally once Open prefixes the path.
        problem = QStringLiteral("the document %1").arg(problem);
        return false;
    }
    // Query files get no library or indexer, whatever the options say.
    if (DocumentReader::IsQueryFile(m_path))
        return ReadQueryFile(problems);
    auto indexer = MoleculeFileReader::Indexer(m_path);
    if (!indexer->Open(problem))
        return false;
    MakeLibrary(*indexer);
    if (m_options.reading == Reading::AtOnce) {
        const bool read = ReadAtOnce(*indexer);
        // Copied to the caller as well, since nothing is connected to problemFound while Open
        // runs.
        problems << m_problems;
        return read;
    }
    // Returns before any record is found; rows, progress and the end arrive through the loader's
    // signals.
    StartLoader(std::move(indexer));
    return true;
}

std::shared_ptr<OpenedFile> OpenedFile::Holding(const boost::shared_ptr<ChemDoc>& document)
{
    // No library and no loader, so Reload returns false and Cancel does nothing.
    std::shared_ptr<OpenedFile> file(
        new OpenedFile(QString::fromStdWString(document->GetFilePath()), Options(Reading::AtOnce)));
    file->m_document = document;
    file->m_progress = 1000;
    file->m_finished = true;
    return file;
}

OpenedFile::OpenedFile(const QString& path, const Options& options)
    : m_path(path)
    , m_options(options)
{
}

// The threads go first: they hand records to the document and the library.
OpenedFile::~OpenedFile()
{
    m_loader.reset();
    m_parsingThread.reset();
    // The document may keep the library alive after this object, so the library must drop its
    // pointer to the destroyed parsing thread.
    if (m_library)
        m_library->SetParsingThread(nullptr);
}

const boost::shared_ptr<ChemDoc>& OpenedFile::Document() const
{
    return m_document;
}

QString OpenedFile::Path() const
{
    return m_path;
}

MoleculeLibrary* OpenedFile::Library() const
{
    return m_library.get();
}

bool OpenedFile::IsFinished() const
{
    return m_finished;
}

int OpenedFile::Progress() const
{
    return m_progress;
}

const QStringList& OpenedFile::Problems() const
{
    return m_problems;
}

void OpenedFile::WaitUntilIndexed()
{
    // Pumps the event loop so the loader's queued deliveries run. Files read at once are already
    // finished and return immediately.
    while (!m_finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void OpenedFile::Cancel()
{
    if (m_loader)
        m_loader->Cancel();
}

bool OpenedFile::Reload(QString& problem)
{
    // Query documents and held documents have no library.
    if (!m_library)
        return false;
    auto indexer = MoleculeFileReader::Indexer(m_path);
    // The indexer is opened before anything is cleared, so a failed reload leaves the document as
    // it was.
    if (!indexer->Open(problem)) {
        problem = PathProblem::Text(m_path, problem);
        return false;
    }
    // Destroying the old loader stops and waits for its indexing, and Qt drops its deliveries
    // still queued, so none reaches the cleared tree.
    m_loader.reset();
    emit moleculesAboutToBeCleared();
    m_document->GetTreeRoot()->RemoveChildren();
    emit moleculesCleared();
    m_problems.clear();
    m_progress = 0;
    m_finished = false;
    // The previous library stays with the document (its molecules pointed to it) and keeps the next one.
    MakeLibrary(*indexer);
    if (m_options.reading == Reading::AtOnce)
        ReadAtOnce(*indexer);
    else
        StartLoader(std::move(indexer));
    return true;
}

bool OpenedFile::ReadQueryFile(QStringList& problems)
{
    m_document = QueryFileReader::Read(m_path, problems);
    m_finished = true;
    m_progress = 1000;
    // QueryFileReader has already put its problems, naming the file, into problems.
    return m_document != nullptr;
}

bool OpenedFile::ReadAtOnce(RecordIndexer& indexer)
{
    // Never set, so the whole file is indexed on this thread before returning.
    const std::atomic<bool> never{false};
    QStringList found;
    indexer.Run(never, [this, &found](std::vector<ScannedRecord>& records, int) {
        // Adds straight to the document; no moleculesAboutToBeAdded or moleculesAdded signal is
        // emitted for these rows.
        MoleculeFileReader::AddMolecules(records, *m_library, *m_document, found);
    });
    // The library's count is passed as the number of records found. Only these problems get the
    // path added here.
    for (const QString& problem : indexer.FinalProblems(m_library->Count()))
        found << PathProblem::Text(m_path, problem);
    for (const QString& problem : found)
        AddProblem(problem);
    m_progress = 1000;
    m_finished = true;
    // A file with no records makes Open fail.
    return m_library->Count() > 0;
}

void OpenedFile::StartLoader(std::unique_ptr<RecordIndexer> indexer)
{
    m_loader = std::make_unique<MoleculeLoader>(std::move(indexer), m_library, m_document, m_options.recordHook);
    connect(m_loader.get(), &MoleculeLoader::moleculesAboutToBeAdded, this, &OpenedFile::moleculesAboutToBeAdded);
    connect(m_loader.get(), &MoleculeLoader::moleculesAdded, this, &OpenedFile::moleculesAdded);
    // The progress is stored before it is relayed, so Progress() already matches the signal.
    connect(m_loader.get(), &MoleculeLoader::progressChanged, this, [this](int permille) {
        m_progress = permille;
        emit progressChanged(permille);
    });
    connect(m_loader.get(), &MoleculeLoader::problemFound, this, &OpenedFile::AddProblem);
    connect(m_loader.get(), &MoleculeLoader::finished, this, &OpenedFile::Finish);
}

void OpenedFile::MakeLibrary(const RecordIndexer& indexer)
{
    const auto releasing = m_options.reading == Reading::OnThread ? MoleculeLibrary::Releasing::FromEventLoop
                                                                  : MoleculeLibrary::Releasing::AtOnce;
    const boost::shared_ptr<MoleculeLibrary> library(
        new MoleculeLibrary(m_path, indexer.Identity(), releasing, indexer.AccessIndex()));
    if (m_options.reading == Reading::OnThread) {
        // One parsing thread serves every library made across reloads.
        if (!m_parsingThread)
            m_parsingThread = std::make_unique<WorkerThread>();
        library->SetParsingThread(m_parsingThread.get());
    }
    if (m_library) {
        // Only the current library's signals reach this object, and the old one stops using the
        // parsing thread.
        disconnect(m_library.get(), nullptr, this, nullptr);
        m_library->SetParsingThread(nullptr);
        m_library->HandOverTo(library);
    } else {
        // First read only: the library makes the document, which keeps the library.
        m_document = MoleculeLibrary::MakeDocument(library, MoleculeFileReader::DocumentName(m_path));
    }
    m_library = library;
    connect(library.get(), &MoleculeLibrary::recordProblem, this, &OpenedFile::AddProblem);
    connect(library.get(), &MoleculeLibrary::moleculeAboutToBeReleased, this, &OpenedFile::moleculeAboutToBeReleased);
    connect(library.get(), &MoleculeLibrary::moleculeReleased, this, &OpenedFile::moleculeReleased);
    connect(library.get(), &MoleculeLibrary::fileChanged, this, &OpenedFile::fileChanged);
    connect(library.get(), &MoleculeLibrary::recordParsed, this, &OpenedFile::FillParsed);
}

void OpenedFile::FillParsed(qulonglong record)
{
    TreeRoot& root = *m_document->GetTreeRoot();
    // The record number is also the child position. Checking Record() skips a parse whose row was
    // cleared or replaced, for example by Reload.
    auto* molecule = record < root.GetChildCount() ? dynamic_cast<IndexedMolecule*>(root.GetChild(record)) : nullptr;
    if (!molecule || molecule->Record() != record)
        return;
    molecule->FillSoon();
    emit moleculeFilled(molecule);
}

void OpenedFile::AddProblem(const QString& problem)
{
    // Kept for Problems() as well as signalled.
    m_problems << problem;
    emit problemFound(problem);
}

void OpenedFile::Finish()
{
    m_finished = true;
    emit finished();
}

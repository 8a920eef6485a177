#include "app/documents/MoleculeLoader.h"

#include "app/documents/IndexedMolecule.h"
#include "app/documents/MoleculeFileReader.h"
#include "app/documents/MoleculeLibrary.h"
#include "app/records/RecordIndexer.h"

#include "chem/ChemDoc.h"
#include "chem/TreeRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

#include <algorithm>

boost::shared_ptr<ChemDoc> MoleculeLoader::Start(std::unique_ptr<RecordIndexer> indexer)
{
    const boost::shared_ptr<MoleculeLibrary> library = LibraryOf(*indexer);
    const boost::shared_ptr<ChemDoc> document =
        MoleculeLibrary::MakeDocument(library, MoleculeFileReader::DocumentName(indexer->Path()));
    Launch(std::move(indexer), library, document);
    return document;
}

MoleculeLoader* MoleculeLoader::Reload(std::unique_ptr<RecordIndexer> indexer,
                                       const boost::shared_ptr<ChemDoc>& document, MoleculeLibrary& previous)
{
    const boost::shared_ptr<MoleculeLibrary> library = LibraryOf(*indexer);
    previous.HandOverTo(library);
    return Launch(std::move(indexer), library, document);
}

boost::shared_ptr<MoleculeLibrary> MoleculeLoader::LibraryOf(const RecordIndexer& indexer)
{
    return boost::shared_ptr<MoleculeLibrary>(
        new MoleculeLibrary(indexer.Path(), indexer.Identity(), indexer.AccessIndex()));
}

MoleculeLoader* MoleculeLoader::Launch(std::unique_ptr<RecordIndexer> indexer,
                                       const boost::shared_ptr<MoleculeLibrary>& library,
                                       const boost::shared_ptr<ChemDoc>& document)
{
    auto* loader = new MoleculeLoader(std::move(indexer), library, document);
    loader->m_thread = std::thread(&MoleculeLoader::Run, loader);
    return loader;
}

MoleculeLoader* MoleculeLoader::Of(const ChemDoc* document)
{
    for (MoleculeLoader* loader : Loaders()) {
        const boost::shared_ptr<ChemDoc> loaded = loader->m_document.lock();
        if (loaded && loaded.get() == document)
            return loader;
    }
    return nullptr;
}

bool MoleculeLoader::AllFinished()
{
    const auto& loaders = Loaders();
    return std::all_of(loaders.begin(), loaders.end(), [](const MoleculeLoader* loader) { return loader->m_finished; });
}

QStringList MoleculeLoader::WaitForAll()
{
    while (!AllFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QStringList problems;
    for (const MoleculeLoader* loader : Loaders())
        problems << loader->m_problems;
    return problems;
}

void MoleculeLoader::SetRecordHook(std::function<void(int)> hook)
{
    std::atomic_store(&RecordHook(), hook ? std::make_shared<const std::function<void(int)>>(std::move(hook))
                                          : std::shared_ptr<const std::function<void(int)>>());
}

MoleculeLoader::MoleculeLoader(std::unique_ptr<RecordIndexer> indexer,
                               const boost::shared_ptr<MoleculeLibrary>& library,
                               const boost::shared_ptr<ChemDoc>& document)
    : QObject(QCoreApplication::instance())
    , m_indexer(std::move(indexer))
    , m_library(library)
    , m_document(document)
    , m_path(m_indexer->Path())
    , m_name(MoleculeFileReader::DocumentName(m_path))
{
    connect(m_library.get(), &MoleculeLibrary::recordProblem, this, &MoleculeLoader::AddProblem);
    // Quitting stops every indexer; the application's destruction then waits for each.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &MoleculeLoader::Stop);
    // Loaders of documents that are gone have nothing left to tell.
    for (MoleculeLoader* loader : std::vector<MoleculeLoader*>(Loaders())) {
        if (loader->m_finished && loader->m_document.expired())
            delete loader;
    }
    Loaders().push_back(this);
}

MoleculeLoader::~MoleculeLoader()
{
    Stop();
    if (m_thread.joinable())
        m_thread.join();
    auto& loaders = Loaders();
    loaders.erase(std::remove(loaders.begin(), loaders.end(), this), loaders.end());
}

void MoleculeLoader::Cancel()
{
    if (m_finished)
        return;
    m_cancelled = true;
    Stop();
    TakeDelivery();
    if (!m_finished)
        Finish();
}

bool MoleculeLoader::IsFinished() const
{
    return m_finished;
}

int MoleculeLoader::Progress() const
{
    return m_progress;
}

const QStringList& MoleculeLoader::Problems() const
{
    return m_problems;
}

const boost::shared_ptr<MoleculeLibrary>& MoleculeLoader::Library() const
{
    return m_library;
}

void MoleculeLoader::Run()
{
    std::size_t found = 0;
    m_indexer->Run(m_stop, [this, &found](std::vector<ScannedRecord>& records, int permille) {
        found += records.size();
        HandOver(records, {}, permille, false);
        if (const auto hook = std::atomic_load(&RecordHook()))
            (*hook)(static_cast<int>(found));
    });
    std::vector<ScannedRecord> none;
    HandOver(none, m_stop ? QStringList() : m_indexer->FinalProblems(found), 1000, true);
}

void MoleculeLoader::HandOver(std::vector<ScannedRecord>& records, const QStringList& problems, int progress,
                              bool done)
{
    std::lock_guard<std::mutex> lock(m_channel.mutex);
    if (m_channel.records.empty())
        m_channel.records.swap(records);
    else
        std::move(records.begin(), records.end(), std::back_inserter(m_channel.records));
    m_channel.problems << problems;
    m_channel.progress = progress;
    m_channel.done = done;
    if (m_channel.posted || !IsWorthPosting(done))
        return;
    m_channel.posted = true;
    m_channel.delivered += m_channel.records.size();
    m_channel.lastPosted = std::chrono::steady_clock::now();
    QMetaObject::invokeMethod(this, &MoleculeLoader::TakeDelivery, Qt::QueuedConnection);
}

// Each delivery makes the tree lay out all its rows again, so deliveries come in growing batches (each at least an
// eighth of what is there), and at least a few times a second for the progress bar. The first comes at once.
bool MoleculeLoader::IsWorthPosting(bool done) const
{
    constexpr auto ProgressInterval = std::chrono::milliseconds(250);
    return done || m_channel.delivered == 0 || m_channel.records.size() >= m_channel.delivered / 8 ||
           std::chrono::steady_clock::now() - m_channel.lastPosted >= ProgressInterval;
}

void MoleculeLoader::TakeDelivery()
{
    if (m_finished)
        return;
    std::vector<ScannedRecord> records;
    QStringList problems;
    bool done = false;
    {
        std::lock_guard<std::mutex> lock(m_channel.mutex);
        records.swap(m_channel.records);
        problems.swap(m_channel.problems);
        m_progress = m_channel.progress;
        done = m_channel.done;
        m_channel.posted = false;
    }
    if (m_document.expired())
        Stop();
    AddMolecules(records);
    for (const QString& problem : problems)
        AddProblem(problem);
    emit progressChanged(m_progress);
    if (done || m_document.expired())
        Finish();
}

void MoleculeLoader::AddMolecules(std::vector<ScannedRecord>& records)
{
    const boost::shared_ptr<ChemDoc> document = m_document.lock();
    if (!document || records.empty())
        return;
    TreeRoot& root = *document->GetTreeRoot();
    const int first = static_cast<int>(root.GetChildCount());
    const int last = first + static_cast<int>(records.size()) - 1;
    emit moleculesAboutToBeAdded(first, last);
    QStringList problems;
    for (const ScannedRecord& record : records) {
        const std::size_t number = m_library->Add(record);
        const std::string label = MoleculeFileReader::LabelOf(record, number, m_name);
        root.AddChild(std::make_unique<IndexedMolecule>(label, *m_library, number));
        if (!record.problem.empty())
            problems << QStringLiteral("record %1 (\"%2\"): %3")
                            .arg(number + 1)
                            .arg(QString::fromStdString(label), QString::fromStdString(record.problem));
    }
    m_found += static_cast<int>(records.size());
    emit moleculesAdded(first, last);
    for (const QString& problem : problems)
        AddProblem(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_path), problem));
}

void MoleculeLoader::AddProblem(const QString& problem)
{
    const QString text =
        problem.startsWith(QDir::toNativeSeparators(m_path) + QLatin1Char(':'))
            ? problem
            : QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_path), problem);
    m_problems << text;
    emit problemFound(text);
}

void MoleculeLoader::Finish()
{
    if (m_cancelled)
        AddProblem(QStringLiteral("loading was cancelled after %1 molecules").arg(m_found));
    m_finished = true;
    emit finished();
}

void MoleculeLoader::Stop()
{
    m_stop = true;
}

std::vector<MoleculeLoader*>& MoleculeLoader::Loaders()
{
    static std::vector<MoleculeLoader*> loaders;
    return loaders;
}

std::shared_ptr<const std::function<void(int)>>& MoleculeLoader::RecordHook()
{
    static std::shared_ptr<const std::function<void(int)>> hook;
    return hook;
}

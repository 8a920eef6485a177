#include "app/molecules/MoleculeLoader.h"

#include "app/molecules/MoleculeFileReader.h"

#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/TreeRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

struct MoleculeLoader::Channel
{
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    // Null once the loader has finished or gone: nothing more is delivered.
    MoleculeLoader* receiver = nullptr;
    std::vector<std::unique_ptr<Molecule>> molecules;
    QStringList problems;
    int progress = 0;
    bool done = false;
    // One delivery at a time is queued; whatever arrives meanwhile goes with it.
    bool posted = false;
};

MoleculeLoader* MoleculeLoader::Start(std::unique_ptr<MoleculeFileReader> reader,
                                      const boost::shared_ptr<ChemDoc>& document)
{
    auto* loader = new MoleculeLoader(document, QString::fromStdWString(document->GetFilePath()));
    std::thread(&MoleculeLoader::Run, loader->m_channel, std::move(reader)).detach();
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

MoleculeLoader::MoleculeLoader(const boost::shared_ptr<ChemDoc>& document, const QString& path)
    : QObject(QCoreApplication::instance())
    , m_channel(std::make_shared<Channel>())
    , m_document(document)
    , m_path(path)
{
    m_channel->receiver = this;
    // Loaders of documents that are gone have nothing left to tell.
    for (MoleculeLoader* loader : std::vector<MoleculeLoader*>(Loaders())) {
        if (loader->m_finished && loader->m_document.expired())
            delete loader;
    }
    Loaders().push_back(this);
}

MoleculeLoader::~MoleculeLoader()
{
    m_channel->cancelled = true;
    {
        std::lock_guard<std::mutex> lock(m_channel->mutex);
        m_channel->receiver = nullptr;
    }
    auto& loaders = Loaders();
    loaders.erase(std::remove(loaders.begin(), loaders.end(), this), loaders.end());
}

void MoleculeLoader::Cancel()
{
    if (m_finished)
        return;
    m_cancelled = true;
    m_channel->cancelled = true;
    TakeDelivery();
    if (!m_finished)
        Finish();
}

bool MoleculeLoader::IsFinished() const
{
    return m_finished;
}

bool MoleculeLoader::WasCancelled() const
{
    return m_cancelled;
}

int MoleculeLoader::Progress() const
{
    return m_progress;
}

const QStringList& MoleculeLoader::Problems() const
{
    return m_problems;
}

void MoleculeLoader::Run(std::shared_ptr<Channel> channel, std::unique_ptr<MoleculeFileReader> reader)
{
    std::unique_ptr<Molecule> molecule;
    QString problem;
    int record = 0;
    while (!channel->cancelled && reader->ReadNext(molecule, problem)) {
        HandOver(*channel, std::move(molecule), problem.isEmpty() ? QStringList() : QStringList(problem),
                 static_cast<int>(reader->Progress() * 1000.0), false);
        ++record;
        if (const auto hook = std::atomic_load(&RecordHook()))
            (*hook)(record);
    }
    HandOver(*channel, nullptr, channel->cancelled ? QStringList() : reader->FinalProblems(), 1000, true);
}

void MoleculeLoader::HandOver(Channel& channel, std::unique_ptr<Molecule> molecule, const QStringList& problems,
                              int progress, bool done)
{
    std::lock_guard<std::mutex> lock(channel.mutex);
    if (!channel.receiver)
        return;
    if (molecule)
        channel.molecules.push_back(std::move(molecule));
    channel.problems << problems;
    channel.progress = progress;
    channel.done = done;
    if (channel.posted)
        return;
    channel.posted = true;
    QMetaObject::invokeMethod(channel.receiver, &MoleculeLoader::TakeDelivery, Qt::QueuedConnection);
}

void MoleculeLoader::TakeDelivery()
{
    std::vector<std::unique_ptr<Molecule>> molecules;
    QStringList problems;
    bool done = false;
    {
        std::lock_guard<std::mutex> lock(m_channel->mutex);
        if (!m_channel->receiver)
            return;
        molecules.swap(m_channel->molecules);
        problems.swap(m_channel->problems);
        m_progress = m_channel->progress;
        done = m_channel->done;
        m_channel->posted = false;
    }
    if (m_document.expired())
        m_channel->cancelled = true;
    AddMolecules(molecules);
    for (const QString& problem : problems)
        AddProblem(problem);
    emit progressChanged(m_progress);
    if (done || m_document.expired())
        Finish();
}

void MoleculeLoader::AddMolecules(std::vector<std::unique_ptr<Molecule>>& molecules)
{
    const boost::shared_ptr<ChemDoc> document = m_document.lock();
    if (!document || molecules.empty())
        return;
    TreeRoot& root = *document->GetTreeRoot();
    const int first = static_cast<int>(root.GetChildCount());
    const int last = first + static_cast<int>(molecules.size()) - 1;
    emit moleculesAboutToBeAdded(first, last);
    for (std::unique_ptr<Molecule>& molecule : molecules)
        root.AddChild(std::move(molecule));
    m_added += static_cast<int>(molecules.size());
    emit moleculesAdded(first, last);
}

void MoleculeLoader::AddProblem(const QString& problem)
{
    m_problems << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_path), problem);
    emit problemFound(m_problems.last());
}

void MoleculeLoader::Finish()
{
    {
        std::lock_guard<std::mutex> lock(m_channel->mutex);
        m_channel->receiver = nullptr;
    }
    if (m_cancelled)
        AddProblem(QStringLiteral("loading was cancelled after %1 molecules").arg(m_added));
    m_finished = true;
    emit finished();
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

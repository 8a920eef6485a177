#include "app/molecules/MoleculeLoader.h"

#include "app/molecules/MoleculeFileReader.h"

#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/TreeRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

#include <algorithm>

namespace {

QString Problem(const QString& path, const QString& what)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), what);
}

}

MoleculeLoader* MoleculeLoader::Start(std::unique_ptr<MoleculeFileReader> reader,
                                      const boost::shared_ptr<ChemDoc>& document)
{
    auto* loader = new MoleculeLoader(std::move(reader), document);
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
    RecordHook() = std::move(hook);
}

MoleculeLoader::MoleculeLoader(std::unique_ptr<MoleculeFileReader> reader, const boost::shared_ptr<ChemDoc>& document)
    : QObject(QCoreApplication::instance())
    , m_reader(std::move(reader))
    , m_document(document)
    , m_path(QString::fromStdWString(document->GetFilePath()))
{
    Loaders().push_back(this);
}

MoleculeLoader::~MoleculeLoader()
{
    m_cancelled = true;
    if (m_thread.joinable())
        m_thread.join();
    auto& loaders = Loaders();
    loaders.erase(std::remove(loaders.begin(), loaders.end(), this), loaders.end());
}

void MoleculeLoader::Cancel()
{
    m_cancelled = true;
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

void MoleculeLoader::Run()
{
    std::unique_ptr<Molecule> molecule;
    QString problem;
    int record = 0;
    while (!m_cancelled && m_reader->ReadNext(molecule, problem)) {
        HandOver(std::move(molecule), problem.isEmpty() ? QStringList() : QStringList(problem), false);
        if (const auto& hook = RecordHook())
            hook(++record);
    }
    HandOver(nullptr, m_cancelled ? QStringList() : m_reader->FinalProblems(), true);
}

void MoleculeLoader::HandOver(std::unique_ptr<Molecule> molecule, const QStringList& problems, bool done)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (molecule)
        m_delivered.push_back(std::move(molecule));
    m_deliveredProblems << problems;
    m_deliveredProgress = static_cast<int>(m_reader->Progress() * 1000.0);
    m_deliveredDone = done;
    // One delivery at a time is queued; whatever arrives meanwhile goes with it.
    if (m_deliveryPosted)
        return;
    m_deliveryPosted = true;
    QMetaObject::invokeMethod(this, &MoleculeLoader::TakeDelivery, Qt::QueuedConnection);
}

void MoleculeLoader::TakeDelivery()
{
    std::vector<std::unique_ptr<Molecule>> molecules;
    QStringList problems;
    bool done = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        molecules.swap(m_delivered);
        problems.swap(m_deliveredProblems);
        m_progress = m_deliveredProgress;
        done = m_deliveredDone;
        m_deliveryPosted = false;
    }
    const boost::shared_ptr<ChemDoc> document = m_document.lock();
    if (!document) {
        m_cancelled = true;
    } else if (!molecules.empty()) {
        TreeRoot& root = *document->GetTreeRoot();
        const int first = static_cast<int>(root.GetChildCount());
        const int last = first + static_cast<int>(molecules.size()) - 1;
        emit moleculesAboutToBeAdded(first, last);
        for (std::unique_ptr<Molecule>& molecule : molecules)
            root.AddChild(std::move(molecule));
        emit moleculesAdded(first, last);
    }
    for (const QString& problem : problems) {
        m_problems << Problem(m_path, problem);
        emit problemFound(m_problems.last());
    }
    emit progressChanged(m_progress);
    if (done)
        Finish();
}

void MoleculeLoader::Finish()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_cancelled && m_document.lock()) {
        m_problems << Problem(m_path, QStringLiteral("loading was cancelled after %1 molecules").arg(
                                          m_reader->MoleculeCount()));
        emit problemFound(m_problems.last());
    }
    m_reader.reset();
    m_finished = true;
    emit finished();
}

std::vector<MoleculeLoader*>& MoleculeLoader::Loaders()
{
    static std::vector<MoleculeLoader*> loaders;
    return loaders;
}

std::function<void(int)>& MoleculeLoader::RecordHook()
{
    static std::function<void(int)> hook;
    return hook;
}

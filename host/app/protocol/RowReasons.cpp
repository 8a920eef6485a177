#include "app/protocol/RowReasons.h"

#include "app/protocol/ApplicationChanges.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/ReasonFinder.h"

#include <QDir>
#include <QFileInfo>

RowReasons::RowReasons(ProtocolModel& model, Orra::IApplication& application, const ApplicationChanges& changes,
                       QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_application(application)
{
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &RowReasons::Recompute);
    connect(&m_model, &QAbstractItemModel::dataChanged, this, &RowReasons::OnDataChanged);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &RowReasons::Schedule);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &RowReasons::Schedule);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, &RowReasons::Schedule);
    connect(&changes, &ApplicationChanges::changed, this, &RowReasons::Schedule);
    connect(&m_files, &QFileSystemWatcher::fileChanged, this, &RowReasons::Schedule);
    connect(&m_files, &QFileSystemWatcher::directoryChanged, this, &RowReasons::Schedule);
    Schedule();
}

RowReasons::~RowReasons() = default;

void RowReasons::Recompute()
{
    m_pending.stop();
    m_recomputing = true;
    ReasonFinder finder(m_model, m_application);
    for (int row = 0; row < m_model.rowCount(); ++row)
        m_model.SetReason(row, finder.ReasonFor(row));
    Watch(finder.ConsultedFiles());
    m_recomputing = false;
}

// Files are watched anew after each pass: an editor that saves by replacing a file ends the watch on the old one,
// and the folder tells when a missing file appears.
void RowReasons::Watch(const QStringList& files)
{
    QStringList paths;
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (info.exists())
            paths << info.absoluteFilePath();
        if (info.absoluteDir().exists())
            paths << info.absolutePath();
    }
    paths.removeDuplicates();
    const QStringList watched = m_files.files() + m_files.directories();
    if (!watched.isEmpty())
        m_files.removePaths(watched);
    if (!paths.isEmpty())
        m_files.addPaths(paths);
}

void RowReasons::OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // A change of the message column alone is a reason or an error text being shown, not a new cause.
    if (topLeft.column() == ProtocolModel::MessageColumn && bottomRight.column() == ProtocolModel::MessageColumn)
        return;
    Schedule();
}

void RowReasons::Schedule()
{
    if (!m_recomputing)
        m_pending.start();
}

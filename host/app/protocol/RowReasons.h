#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

class ApplicationChanges;
class ProtocolModel;

namespace Orra {
class IApplication;
}

// Keeps every row's reason (ProtocolModel::SetReason) up to date: why the cell offers no editor or why the value
// cannot be used, as ReasonFinder tells it. A change of values, rows or open documents schedules one pass over all
// rows for the next turn of the event loop, so a burst of changes costs one pass; the pass's own reason updates
// schedule nothing.
class RowReasons : public QObject
{
    Q_OBJECT

public:
    // changes tells when the application's documents, data objects or base directory change.
    RowReasons(ProtocolModel& model, Orra::IApplication& application, const ApplicationChanges& changes,
               QObject* parent = nullptr);
    ~RowReasons() override;

    // Brings every row's reason up to date now.
    void Recompute();

private slots:
    void OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void Schedule();

private:
    void Watch(const QStringList& files);

    ProtocolModel& m_model;
    Orra::IApplication& m_application;
    QTimer m_pending;
    QFileSystemWatcher m_files;
    bool m_recomputing = false;
};

#include "app/protocol/RowReasons.h"

#include "app/protocol/ProtocolModel.h"
#include "app/protocol/ReasonFinder.h"
#include "app/shell/HostApplication.h"

RowReasons::RowReasons(ProtocolModel& model, HostApplication& application, QObject* parent)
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
    connect(&m_application.Changes(), &ApplicationChanges::changed, this, &RowReasons::Schedule);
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
    m_recomputing = false;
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

/*
 * Presents the protocol's parameters as a four-column table and keeps state beside each parameter:
 * the editor's error text, a load note with its save block, the host's reason, whether the value
 * was given and whether an editor exists. Rows are replaced only as a whole through SetParameters,
 * which also rebuilds the name index used by FindRow and GetSupporterData. Setters that change
 * what a row shows emit dataChanged so that views repaint. GetSupporterData builds what an editor
 * needs from the rows a parameter depends on.
 */
#include "app/protocol/ProtocolModel.h"

#include "app/protocol/BasePaths.h"

#include "parameters/ParameterFamily.h"
#include "parameters/PropertyEditorFactory.h"

#include <QBrush>
#include <QFont>
#include <QPalette>

ProtocolModel::ProtocolModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

ProtocolModel::~ProtocolModel() = default;

void ProtocolModel::SetParameters(const std::vector<Vesk::Parameter>& parameters)
{
    beginResetModel();
    m_rows.clear();
    m_rowOfName.clear();
    m_rows.reserve(parameters.size());
    for (const Vesk::Parameter& parameter : parameters) {
        // emplace leaves an existing entry untouched, which keeps a repeated name on its first
        // row.
        m_rowOfName.emplace(parameter.GetName(), static_cast<int>(m_rows.size()));
        Row row;
        row.parameter = parameter;
        // Decided once here, so a creator registered later makes no loaded row editable until
        // SetParameters runs again. All other row state starts empty or false.
        row.editable = PropertyEditorFactory::GetInstance().FindCreator(parameter.GetType()) != nullptr;
        m_rows.push_back(row);
    }
    endResetModel();
}

int ProtocolModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no children, and the same holds for columns.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ProtocolModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProtocolModel::data(const QModelIndex& index, int role) const
{
    // An invalid index or one past the last row gives an empty variant for every role.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = m_rows[index.row()];
    // Display, edit and tooltip share the text; only the value tooltip of a row without an editor
    // differs.
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case NameColumn:
            return QString::fromStdWString(row.parameter.GetName());
        case ValueColumn:
            if (role == Qt::ToolTipRole && !row.editable)
                return QStringLiteral("No editor supports this type; the value is read-only.");
            return QString::fromStdWString(row.parameter.GetValue());
        case TypeColumn:
            return QString::fromStdWString(row.parameter.GetType().GetDatasetSupportersType());
        case MessageColumn:
            return MessageText(index.row());
        }
    }
    // Messages are drawn in dark red. The value of a row without an editor uses the disabled text
    // colour and, below, an italic font.
    if (role == Qt::ForegroundRole) {
        if (index.column() == MessageColumn)
            return QBrush(Qt::darkRed);
        if (index.column() == ValueColumn && !row.editable)
            return QPalette().brush(QPalette::Disabled, QPalette::Text);
    }
    if (role == Qt::FontRole && index.column() == ValueColumn && !row.editable) {
        QFont font;
        font.setItalic(true);
        return font;
    }
    return {};
}

QVariant ProtocolModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return QStringLiteral("Parameter");
    case ValueColumn:
        return QStringLiteral("Value");
    case TypeColumn:
        return QStringLiteral("Type");
    case MessageColumn:
        return QStringLiteral("Message");
    }
    return {};
}

Qt::ItemFlags ProtocolModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the value cell of an editable row can be edited; IsEditable also refuses rows out of
    // range.
    if (index.isValid() && index.column() == ValueColumn && IsEditable(index.row()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

const Vesk::Parameter& ProtocolModel::GetParameter(int row) const
{
    // at() throws std::out_of_range for a row out of range, while IsEditable answers false for
    // one.
    return m_rows.at(static_cast<std::size_t>(row)).parameter;
}

bool ProtocolModel::IsEditable(int row) const
{
    return row >= 0 && row < rowCount() && m_rows[row].editable;
}

const std::wstring& ProtocolModel::GetErrorText(int row) const
{
    return m_rows.at(static_cast<std::size_t>(row)).errorText;
}

int ProtocolModel::FindRow(const std::wstring& name) const
{
    const auto found = m_rowOfName.find(name);
    return found == m_rowOfName.end() ? -1 : found->second;
}

std::vector<Vesk::ParameterData> ProtocolModel::GetSupporterData(int row) const
{
    std::vector<Vesk::ParameterData> supporterData;
    for (const std::wstring& name : GetParameter(row).GetSupporterNames()) {
        const int supporter = FindRow(name);
        // An unknown name still gives a record, with empty value and selection data, so the list
        // keeps one entry per supporter name in order.
        if (supporter < 0) {
            supporterData.emplace_back(std::wstring(), name, std::wstring());
            continue;
        }
        const Vesk::Parameter& parameter = GetParameter(supporter);
        const std::wstring& marker = parameter.GetSelectionData();
        const ParameterFamily* family = ParameterFamily::Find(parameter.GetType().GetDatasetSupportersType());
        // A value is treated as a file path only for a supporter whose family runs its own query
        // and whose selection data is empty or the file-origin marker. All other values are passed
        // as they are.
        const bool namesQueryFile = family && family->source == ParameterFamily::Source::OwnQuery &&
                                    (marker.empty() || marker == ParameterFamily::FileOriginMarker);
        const std::wstring value =
            namesQueryFile
                ? BasePaths::Located(m_baseDirectory, QString::fromStdWString(parameter.GetValue())).toStdWString()
                : parameter.GetValue();
        supporterData.emplace_back(value, name, marker);
    }
    return supporterData;
}

void ProtocolModel::SetBaseDirectory(const QString& directory)
{
    m_baseDirectory = directory;
}

void ProtocolModel::StoreValue(int row, const std::wstring& value, const std::wstring& selectionData)
{
    Vesk::Parameter& parameter = m_rows.at(static_cast<std::size_t>(row)).parameter;
    parameter.SetValue(value);
    parameter.SetSelectionData(selectionData);
    // The whole row is signalled because the value shows in the value column and can change the
    // message column.
    EmitRowChanged(row);
}

void ProtocolModel::SetErrorText(int row, const std::wstring& errorText)
{
    m_rows.at(static_cast<std::size_t>(row)).errorText = errorText;
    EmitRowChanged(row);
}

void ProtocolModel::SetLoadNote(int row, const std::wstring& note, bool blocksSave)
{
    Row& changed = m_rows.at(static_cast<std::size_t>(row));
    changed.loadNote = note;
    changed.blocksSave = blocksSave;
    EmitRowChanged(row);
}

const std::wstring& ProtocolModel::GetLoadNote(int row) const
{
    return m_rows.at(static_cast<std::size_t>(row)).loadNote;
}

bool ProtocolModel::BlocksSave(int row) const
{
    return m_rows.at(static_cast<std::size_t>(row)).blocksSave;
}

void ProtocolModel::SetGiven(int row, bool given)
{
    // No signal, because the given flag shows in no column.
    m_rows.at(static_cast<std::size_t>(row)).given = given;
}

bool ProtocolModel::IsGiven(int row) const
{
    return m_rows.at(static_cast<std::size_t>(row)).given;
}

void ProtocolModel::SetReason(int row, const std::wstring& reason)
{
    std::wstring& current = m_rows.at(static_cast<std::size_t>(row)).reason;
    if (current == reason)
        return;
    current = reason;
    // Only the message cell shows the reason, so only it is signalled.
    const QModelIndex message = index(row, MessageColumn);
    emit dataChanged(message, message);
}

QString ProtocolModel::MessageText(int row) const
{
    const Row& shown = m_rows.at(static_cast<std::size_t>(row));
    QStringList texts;
    // Parts go in the order error text, load note, reason, with empty ones skipped. For example,
    // error "bad", an empty note and reason "r" give "bad; r".
    for (const std::wstring* text : {&shown.errorText, &shown.loadNote, &shown.reason}) {
        if (!text->empty())
            texts << QString::fromStdWString(*text);
    }
    return texts.join(QStringLiteral("; "));
}

void ProtocolModel::EmitRowChanged(int row)
{
    // Spans all columns, even when a setter changed only one of them.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

#include "app/protocol/ParameterDelegate.h"

#include "app/protocol/CellWidget.h"
#include "app/protocol/ParameterEditing.h"
#include "app/protocol/ProtocolDocument.h"
#include "app/protocol/ProtocolModel.h"

#include "parameters/PropertyEditorBase.h"

#include <QListWidgetItem>

ParameterDelegate::ParameterDelegate(ProtocolDocument& document, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_document(document)
    , m_model(document.Model())
{
}

ParameterDelegate::~ParameterDelegate() = default;

QWidget* ParameterDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const int row = index.row();
    std::unique_ptr<PropertyEditorBase> editor;
    QWidget* widget = nullptr;
    ParameterEditing::Guarded(m_model, row, [&] {
        editor = ParameterEditing::CreateEditor(m_model, row);
        if (!editor)
            return;
        widget = editor->CreateEditor(parent, this, SLOT(OnChoiceMade()), option);
        m_model.SetErrorText(row, editor->GetErrorText());
    });
    if (!widget)
        return nullptr;
    CellWidget(widget).Route(this, SLOT(OnChoiceMade()), SLOT(OnItemChecked()), SLOT(OnItemClicked(QListWidgetItem*)),
                             SLOT(OnTextEdited()), SLOT(OnClosedWithoutChoice()), [this, row](const QString& message) {
                                 m_model.SetErrorText(row, message.toStdWString());
                             });
    connect(widget, &QObject::destroyed, this, &ParameterDelegate::OnEditorDestroyed);
    OpenCell& cell = m_open[widget];
    cell.editor = std::move(editor);
    cell.row = row;
    return widget;
}

void ParameterDelegate::setEditorData(QWidget* widget, const QModelIndex&) const
{
    const auto found = m_open.find(widget);
    if (found == m_open.end() || found->second.shown)
        return;
    OpenCell& cell = found->second;
    cell.shown = true;
    ParameterEditing::Guarded(m_model, cell.row, [&cell, widget] { cell.editor->UpdateEditorContents(widget); });
}

void ParameterDelegate::setModelData(QWidget* widget, QAbstractItemModel*, const QModelIndex&) const
{
    const auto found = m_open.find(widget);
    // A cell closed without a choice (clicked away, Enter, Escape) commits nothing: the editor's widget may show
    // no entry or another one for a value that is none of its choices.
    if (found == m_open.end() || !found->second.chosen)
        return;
    // Editors change their own widget while taking a value (adding chosen files, for example) and may run a modal
    // file dialog; neither the signals that raises nor focus changes may start a second commit or close the cell.
    if (m_committing)
        return;
    m_committing = true;
    const OpenCell& cell = found->second;
    ParameterEditing::Guarded(m_model, cell.row, [this, &cell, widget] {
        const bool browsing = CellWidget(widget).IsBrowseChoice();
        cell.editor->UpdateValue(widget);
        const std::wstring value = cell.editor->ToString().toStdWString();
        // A browse that chose no file hands back the old entry but not its selection data, which a fresh editor
        // never had: committing it would turn a window query into a file path.
        if (browsing && value == m_model.GetParameter(cell.row).GetValue())
            return;
        m_document.Commit(cell.row, value, cell.editor->GetSelectionData(), cell.editor->GetErrorText());
    });
    m_committing = false;
}

void ParameterDelegate::updateEditorGeometry(QWidget* widget, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    const QRect placement = CellWidget(widget).Placement(option.rect);
    if (placement.isNull())
        QStyledItemDelegate::updateEditorGeometry(widget, option, index);
    else
        widget->setGeometry(placement);
}

void ParameterDelegate::OnChoiceMade()
{
    if (QWidget* widget = CellWidgetOf(sender()))
        Commit(widget, true);
}

void ParameterDelegate::OnItemChecked()
{
    if (QWidget* widget = CellWidgetOf(sender()))
        Commit(widget, false);
}

void ParameterDelegate::OnItemClicked(QListWidgetItem* item)
{
    // A click on a row's text checks nothing; only a row without a check box (such as "Browse...") acts on a click.
    if (!(item->flags() & Qt::ItemIsUserCheckable))
        OnItemChecked();
}

void ParameterDelegate::OnClosedWithoutChoice()
{
    QWidget* widget = CellWidgetOf(sender());
    if (widget && !m_committing && !widget->isHidden())
        emit closeEditor(widget, QAbstractItemDelegate::NoHint);
}

void ParameterDelegate::OnTextEdited()
{
    if (QWidget* widget = CellWidgetOf(sender()))
        m_open[widget].chosen = true;
}

void ParameterDelegate::OnEditorDestroyed(QObject* widget)
{
    m_open.erase(widget);
}

QWidget* ParameterDelegate::CellWidgetOf(QObject* sender) const
{
    for (QObject* object = sender; object; object = object->parent()) {
        if (m_open.count(object))
            return static_cast<QWidget*>(object);
    }
    return nullptr;
}

bool ParameterDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (m_committing)
        return false;
    return QStyledItemDelegate::eventFilter(object, event);
}

void ParameterDelegate::Commit(QWidget* widget, bool close)
{
    // A cell the view has closed already (it hides it before deleting it) is no longer the view's to commit.
    if (m_committing || widget->isHidden())
        return;
    m_open[widget].chosen = true;
    emit commitData(widget);
    if (close)
        emit closeEditor(widget, QAbstractItemDelegate::NoHint);
}

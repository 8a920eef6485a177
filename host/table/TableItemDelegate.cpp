/*
 * Supplies cell editors for views of a TableModel: the model's editor key for the column picks an
 * editor from the shared TableItemEditorFactory.
 */
#include "table/TableItemDelegate.h"

#include "table/TableItemEditorFactory.h"
#include "table/TableModel.h"

TableItemDelegate::TableItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* TableItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const TableModel*>(index.model());
    // For other models, and for columns whose key the factory does not know, null is returned and
    // the cell gets no editor.
    if (!model)
        return nullptr;
    return TableItemEditorFactory::Instance().CreateEditor(model->GetColumnEditorKey(index.column()), parent);
}

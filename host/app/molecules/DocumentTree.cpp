/*
 * Shows a ChemDoc's object tree in a QTreeWidget, with one item per object, built only in the
 * constructor. Each item stores its object's address under Qt::UserRole, and m_items maps objects
 * back to items. Changes to the widget's selection are copied into the TreeNode flags of the data
 * model. The current row is followed up its parents to its molecule, and a signal is emitted when
 * that molecule changes.
 */
#include "app/molecules/DocumentTree.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/NamedCollection.h"
#include "chem/QueryOp.h"
#include "chem/TreeRoot.h"

#include <QHeaderView>

namespace {

// The first test that matches wins, so the order decides the kind of an object for which more than
// one IsA holds.
QString KindOf(const Object& object)
{
    if (object.IsA(TreeRoot::classType))
        return QStringLiteral("document");
    if (object.IsA(QueryOp::classType))
        return static_cast<const QueryOp&>(object).GetOp() == QueryOp::FeatureSet ? QStringLiteral("query")
                                                                                   : QStringLiteral("feature");
    if (object.IsA(NamedCollection::classType))
        return QStringLiteral("feature group");
    if (object.IsA(Molecule::classType))
        return QStringLiteral("molecule");
    if (object.IsA(Atom::classType))
        return QStringLiteral("atom");
    if (object.IsA(Bond::classType))
        return QStringLiteral("bond");
    return QStringLiteral("object");
}

// A feature group lists the labels of its members.
QString DetailOf(const Object& object)
{
    // Objects other than feature groups leave the Members column empty.
    if (!object.IsA(NamedCollection::classType))
        return {};
    QStringList members;
    for (const Object* member : static_cast<const NamedCollection&>(object).GetMembers())
        members << QString::fromStdString(member->GetLabel());
    return members.join(QStringLiteral(", "));
}

}

DocumentTree::DocumentTree(ChemDoc& document, QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("Object"), QStringLiteral("Kind"), QStringLiteral("Members")});
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The root item's label is then replaced by the document's name.
    QTreeWidgetItem* rootItem = AddItem(*document.GetTreeRoot(), nullptr);
    rootItem->setText(0, QString::fromStdWString(document.GetName()));
    AddChildren(*document.GetTreeRoot(), rootItem);
    expandAll();
    connect(this, &QTreeWidget::itemSelectionChanged, this, &DocumentTree::CopySelectionToModel);
    connect(this, &QTreeWidget::currentItemChanged, this, &DocumentTree::FollowCurrentMolecule);
}

DocumentTree::~DocumentTree() = default;

QTreeWidgetItem* DocumentTree::ItemOf(const Object* object) const
{
    const auto found = m_items.find(object);
    return found == m_items.end() ? nullptr : found->second;
}

TreeNode* DocumentTree::NodeOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    // Reads back the address that AddItem stored; an object that is not a TreeNode gives null.
    auto* object = reinterpret_cast<Object*>(item->data(0, Qt::UserRole).value<quintptr>());
    return object && object->IsA(TreeNode::classType) ? static_cast<TreeNode*>(object) : nullptr;
}

void DocumentTree::SelectNode(TreeNode* node, bool toggle)
{
    QTreeWidgetItem* item = ItemOf(node);
    if (!item)
        return;
    if (toggle) {
        // Flips only this item and keeps the rest; itemSelectionChanged then copies the result
        // into the model.
        item->setSelected(!item->isSelected());
        return;
    }
    // ClearAndSelect leaves this row as the only selection and makes it current, which also runs
    // FollowCurrentMolecule.
    setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DocumentTree::ClearNodeSelection()
{
    clearSelection();
}

void DocumentTree::CopySelectionToModel()
{
    // Every item is visited on each change, so a node that was deselected gets false too.
    // nodeSelectionChanged is emitted once afterwards.
    for (const auto& [object, item] : m_items) {
        if (TreeNode* node = NodeOf(item))
            node->SetSelected(item->isSelected());
    }
    emit nodeSelectionChanged();
}

void DocumentTree::FollowCurrentMolecule(QTreeWidgetItem* current)
{
    Object* object = NodeOf(current);
    // Climbs from an atom or bond to its molecule. The root, or a query feature, ends at null.
    while (object && !object->IsA(Molecule::classType))
        object = object->GetParent();
    auto* molecule = static_cast<Molecule*>(object);
    // Signals only when the molecule really changes, not on each row move within one molecule.
    if (molecule == m_currentMolecule)
        return;
    m_currentMolecule = molecule;
    emit currentMoleculeChanged(molecule);
}

void DocumentTree::AddChildren(Object& object, QTreeWidgetItem* item)
{
    // Depth-first, in the data model's child order, so the rows keep that order.
    for (std::size_t i = 0; i < object.GetChildCount(); ++i) {
        Object& child = *object.GetChild(i);
        AddChildren(child, AddItem(child, item));
    }
}

QTreeWidgetItem* DocumentTree::AddItem(Object& object, QTreeWidgetItem* parentItem)
{
    // With no parent item, the item becomes a top-level row.
    auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(this);
    item->setText(0, QString::fromStdString(object.GetLabel()));
    item->setText(1, KindOf(object));
    item->setText(2, DetailOf(object));
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&object)));
    // An object added twice would map to its later item.
    m_items[&object] = item;
    return item;
}

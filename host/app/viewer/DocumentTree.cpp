/*
 * Shows a document's objects in a tree view over DocumentTreeModel and mirrors the view's
 * selection into TreeNode::SetSelected. It tracks the current molecule from the current row and
 * announces each change. It also keeps a MoleculeHold for each expanded indexed molecule and pages
 * in more top-level rows when scrolled to the bottom. When the file clears its molecules, the tree
 * drops its holds and current molecule and makes the first molecule to arrive current again.
 */
#include "app/viewer/DocumentTree.h"

#include "app/documents/IndexedMolecule.h"
#include "app/documents/OpenedFile.h"
#include "app/viewer/DocumentTreeModel.h"

#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/TreeRoot.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QScrollBar>

namespace {

Molecule* MoleculeOf(Object* object)
{
    // Walks up from an atom or bond to its molecule; a null object, or one with no molecule above
    // it, gives null.
    while (object && !object->IsA(Molecule::classType))
        object = object->GetParent();
    return static_cast<Molecule*>(object);
}

void SetSelected(const QItemSelection& selection, bool selected, const DocumentTree& tree)
{
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // Only column 0 of each row is looked at, since rows are selected whole; rows without
            // a data-model node are skipped.
            if (TreeNode* node = tree.NodeOf(range.model()->index(row, 0, range.parent())))
                node->SetSelected(selected);
        }
    }
}

}

DocumentTree::DocumentTree(OpenedFile& file, QWidget* parent)
    : QTreeView(parent)
    , m_document(*file.Document())
    , m_model(new DocumentTreeModel(file, this))
{
    setModel(m_model);
    setUniformRowHeights(true);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->resizeSection(DocumentTreeModel::ObjectColumn, 220);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Query models are small and read open; molecules open when someone looks at them.
    const QModelIndex root = IndexOf(m_document.GetTreeRoot());
    expand(root);
    // Only the top rows already in the model are visited, at most one page of them.
    for (int row = 0; row < m_model->rowCount(root); ++row) {
        const QModelIndex child = m_model->index(row, 0, root);
        if (!NodeOf(child) || !NodeOf(child)->IsA(Molecule::classType))
            expand(child);
    }
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &DocumentTree::CopySelectionToModel);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &DocumentTree::FollowCurrentMolecule);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { HoldExpanded(index, true); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) { HoldExpanded(index, false); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DocumentTree::FetchMoreAtEnd);
    // The first molecule of a document becomes current when it arrives.
    connect(&file, &OpenedFile::moleculesAdded, this, &DocumentTree::ShowFirstMolecule);
    connect(&file, &OpenedFile::moleculesAboutToBeCleared, this, &DocumentTree::ForgetMolecules);
    // A model reset collapses every row, so the root is expanded again once the molecules are
    // cleared.
    connect(&file, &OpenedFile::moleculesCleared, this, [this] { expand(IndexOf(m_document.GetTreeRoot())); });
    // Makes a molecule current at once if the file already had molecules before the tree was made.
    ShowFirstMolecule();
}

// The document may outlive the tree; what the tree held open is free to go with it.
DocumentTree::~DocumentTree() = default;

DocumentTreeModel* DocumentTree::Model() const
{
    return m_model;
}

QModelIndex DocumentTree::IndexOf(const Object* object) const
{
    return m_model->IndexOf(object);
}

TreeNode* DocumentTree::NodeOf(const QModelIndex& index) const
{
    Object* object = m_model->ObjectOf(index);
    return object && object->IsA(TreeNode::classType) ? static_cast<TreeNode*>(object) : nullptr;
}

bool DocumentTree::IsNodeSelected(const Object* object) const
{
    const QModelIndex index = IndexOf(object);
    return index.isValid() && selectionModel()->isSelected(index);
}

Molecule* DocumentTree::CurrentMolecule() const
{
    return m_currentMolecule;
}

void DocumentTree::SelectNode(TreeNode* node, bool toggle)
{
    const QModelIndex index = IndexOf(node);
    if (!index.isValid())
        return;
    const auto rows = QItemSelectionModel::Rows;
    if (toggle) {
        // Toggle flips this row's selection and moves the current index there, leaving other
        // selected rows alone; it does not scroll to the row.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::Toggle | rows);
        return;
    }
    if (Molecule* molecule = MoleculeOf(node)) {
        // Deselecting first limits the clearing to this molecule's own selected rows, so
        // selections in other molecules survive the Select that follows.
        selectionModel()->select(SelectedWithin(*molecule), QItemSelectionModel::Deselect | rows);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | rows);
    } else {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | rows);
    }
    scrollTo(index);
}

void DocumentTree::ClearNodeSelection()
{
    clearSelection();
}

void DocumentTree::ClearMoleculeSelection(Molecule* molecule)
{
    if (molecule)
        selectionModel()->select(SelectedWithin(*molecule), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void DocumentTree::ShowMolecule(Molecule* molecule)
{
    const QModelIndex index = IndexOf(molecule);
    if (!index.isValid())
        return;
    // NoUpdate changes only the current index; the currentChanged signal then reaches
    // FollowCurrentMolecule, which emits currentMoleculeChanged.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
}

void DocumentTree::ShowFirstMolecule()
{
    // Once a molecule is current this does nothing until ForgetMolecules resets it; only direct
    // children of the tree root are searched.
    if (m_currentMolecule)
        return;
    const TreeRoot& root = *m_document.GetTreeRoot();
    for (std::size_t i = 0; i < root.GetChildCount(); ++i) {
        if (root.GetChild(i)->IsA(Molecule::classType)) {
            ShowMolecule(static_cast<Molecule*>(root.GetChild(i)));
            return;
        }
    }
}

void DocumentTree::CopySelectionToModel(const QItemSelection& selected, const QItemSelection& deselected)
{
    // A single nodeSelectionChanged is sent for both lists together.
    SetSelected(deselected, false, *this);
    SetSelected(selected, true, *this);
    emit nodeSelectionChanged();
}

void DocumentTree::FollowCurrentMolecule(const QModelIndex& current)
{
    Molecule* molecule = MoleculeOf(m_model->ObjectOf(current));
    if (molecule == m_currentMolecule)
        return;
    m_currentMolecule = molecule;
    emit currentMoleculeChanged(molecule);
}

QItemSelection DocumentTree::SelectedWithin(const Object& molecule) const
{
    QItemSelection within;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        const Object* object = m_model->ObjectOf(index);
        // Matches the molecule's own row and its direct children, its atoms and bonds; rows of
        // other molecules are left out.
        if (object == &molecule || (object && object->GetParent() == &molecule))
            within.select(index, index);
    }
    return within;
}

void DocumentTree::ForgetMolecules()
{
    // The molecules are going: nothing of them is held or current any more.
    m_held.clear();
    m_currentMolecule = nullptr;
}

void DocumentTree::HoldExpanded(const QModelIndex& index, bool expanded)
{
    // Only indexed molecules are held, and any other row is ignored. try_emplace keeps one hold
    // per molecule however often it is expanded.
    auto* molecule = dynamic_cast<IndexedMolecule*>(m_model->ObjectOf(index));
    if (!molecule)
        return;
    if (expanded)
        m_held.try_emplace(molecule, molecule);
    else
        m_held.erase(molecule);
}

void DocumentTree::FetchMoreAtEnd(int scrolled)
{
    const QModelIndex root = IndexOf(m_document.GetTreeRoot());
    // Fetches only when the scroll bar sits at its exact maximum and the model still has top-level
    // children not yet shown as rows.
    if (scrolled == verticalScrollBar()->maximum() && m_model->canFetchMore(root))
        m_model->fetchMore(root);
}

QModelIndex DocumentTree::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const TreeRoot& root = *m_document.GetTreeRoot();
    if (action == MoveEnd && root.GetChildCount() > 0)
        IndexOf(root.GetChild(root.GetChildCount() - 1));
    return QTreeView::moveCursor(action, modifiers);
}

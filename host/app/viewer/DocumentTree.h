#pragma once

#include <QTreeView>

#include "app/documents/MoleculeHold.h"

#include <unordered_map>

class ChemDoc;
class DocumentTreeModel;
class OpenedFile;
class Molecule;
class Object;
class QItemSelection;
class TreeNode;

// Lets the current molecule travel in signals, also queued ones.
Q_DECLARE_OPAQUE_POINTER(Molecule*)
Q_DECLARE_METATYPE(Molecule*)

// An opened file's objects as a tree (query features and feature groups of a query model; molecules with their atoms
// and bonds), following the file as it is read. Rows are made only when they are expanded or scrolled into view. The tree's selection is the data
// model's: every change of it sets TreeNode::SetSelected on the nodes it changes.
class DocumentTree : public QTreeView
{
    Q_OBJECT

public:
    explicit DocumentTree(OpenedFile& file, QWidget* parent = nullptr);
    ~DocumentTree() override;

    DocumentTreeModel* Model() const;
    // Invalid for an object of another document.
    QModelIndex IndexOf(const Object* object) const;
    // Null for an index without a data-model node.
    TreeNode* NodeOf(const QModelIndex& index) const;
    bool IsNodeSelected(const Object* object) const;
    // The molecule whose node, or an atom or bond of it, is current; null when there is none.
    Molecule* CurrentMolecule() const;

public slots:
    // Selects the node, or (toggle) flips its selection and keeps the rest. Without toggle the other selected nodes
    // of the node's molecule are deselected; selections in other molecules stay (outside molecules everything
    // else is deselected). The node becomes current.
    void SelectNode(TreeNode* node, bool toggle);
    // Deselects everything.
    void ClearNodeSelection();
    // Deselects the molecule and its atoms and bonds.
    void ClearMoleculeSelection(Molecule* molecule);
    // Makes the molecule current, with its row in view, and selects nothing.
    void ShowMolecule(Molecule* molecule);

protected:
    // The end is the document's last object, also while later molecules of a library are not rows yet.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

signals:
    // The data model's selection changed.
    void nodeSelectionChanged();
    // The molecule whose node, or an atom or bond of it, is now current; null when the current row is no molecule's.
    void currentMoleculeChanged(Molecule* molecule);

private:
    // The document is losing all its molecules, as it is read again; the tree then shows the first molecule that
    // arrives.
    void ForgetMolecules();
    void CopySelectionToModel(const QItemSelection& selected, const QItemSelection& deselected);
    void FollowCurrentMolecule(const QModelIndex& current);
    void ShowFirstMolecule();
    QItemSelection SelectedWithin(const Object& molecule) const;
    // An expanded molecule of a library keeps its atoms and bonds.
    void HoldExpanded(const QModelIndex& index, bool expanded);
    // Scrolled to the end: more of the tree root's children become rows. A view fetches more by itself only below
    // its own root, and the document's objects are one level lower.
    void FetchMoreAtEnd(int scrolled);

    ChemDoc& m_document;
    DocumentTreeModel* m_model;
    Molecule* m_currentMolecule = nullptr;
    // The expanded molecules of a library.
    std::unordered_map<const Object*, MoleculeHold> m_held;
};

#pragma once

#include <QTreeWidget>

#include <unordered_map>

class ChemDoc;
class Molecule;
class Object;
class TreeNode;

// A document's objects as a tree (query features and feature groups of a query model; molecules with their atoms
// and bonds). The tree's selection is the data model's: every change of it sets TreeNode::SetSelected on each node.
class DocumentTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit DocumentTree(ChemDoc& document, QWidget* parent = nullptr);
    ~DocumentTree() override;

    // Null for an object the tree does not show.
    QTreeWidgetItem* ItemOf(const Object* object) const;
    // Null for an item without a data-model node.
    TreeNode* NodeOf(const QTreeWidgetItem* item) const;

    // Selects the node alone, or (toggle) flips its selection and keeps the rest.
    void SelectNode(TreeNode* node, bool toggle);
    // Deselects everything.
    void ClearNodeSelection();

signals:
    // The data model's selection changed.
    void nodeSelectionChanged();
    // The molecule whose node, or an atom or bond of it, is now current; null when the current row is no molecule's.
    void currentMoleculeChanged(Molecule* molecule);

private slots:
    void CopySelectionToModel();
    void FollowCurrentMolecule(QTreeWidgetItem* current);

private:
    void AddChildren(Object& object, QTreeWidgetItem* item);
    QTreeWidgetItem* AddItem(Object& object, QTreeWidgetItem* parentItem);

    std::unordered_map<const Object*, QTreeWidgetItem*> m_items;
    Molecule* m_currentMolecule = nullptr;
};

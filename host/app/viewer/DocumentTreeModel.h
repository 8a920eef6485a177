#pragma once

#include <QAbstractItemModel>

#include <unordered_set>

class ChemDoc;
class Molecule;
class Object;
class OpenedFile;

// A document's objects as an item model: one top row for the tree root, and below each object its children. Rows
// are made only when a view asks for them. The atoms and bonds of a molecule of a library (IndexedMolecule) are
// rows only once fetched (canFetchMore/fetchMore, as expanding it does): counting rows never parses a record. A
// record parsed off this thread is announced as inserted rows once it is in (MoleculeFilled); rows a molecule
// released are fetched again the same way. The model follows the file's signals itself: molecules added, released,
// filled, and all of them cleared for a reload.
//
// Each insertion of rows below the tree root makes a view lay out all of them again, so the tree root's children
// become rows a page at a time: the first page as they arrive, then as many again as are shown each time a view
// fetches more (scrolled to their end) and as far as IndexOf asks. A million molecules are laid out as far as
// someone looks, not each time a batch of them is indexed.
class DocumentTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column { ObjectColumn, KindColumn, MembersColumn, ColumnCount };

    explicit DocumentTreeModel(OpenedFile& file, QObject* parent = nullptr);
    ~DocumentTreeModel() override;

    // Invalid for null, for an object of another document, and for an atom or bond of a molecule whose record is
    // still being parsed. The rows of the object's molecule are fetched first.
    QModelIndex IndexOf(const Object* object);
    // Null for an invalid index.
    Object* ObjectOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void TopChildrenAdded();
    // The tree root's children up to that many (as far as there are) are rows.
    void ShowTopChildren(long long rows);
    int RowsOf(const Object* parent) const;
    // Bracket a molecule destroying its children (rows of them, 0 when none exist as nodes); its rows are removed,
    // so that no index or view keeps pointing to them.
    void BeginReleasingChildren(Molecule* molecule, int rows);
    void EndReleasingChildren();
    // Bracket the document losing all its objects below the tree root (read again).
    void BeginResetting();
    void EndResetting();
    // The molecule's record, parsed off this thread, is in: rows fetched for it meanwhile are announced now.
    void MoleculeFilled(Molecule* molecule);
    // Invalid for an object whose parent's children are not rows.
    QModelIndex ShownIndexOf(const Object* object) const;
    // A molecule of a library whose atoms and bonds are not fetched as rows (yet, or again).
    bool HidesChildren(const Object* object) const;

    ChemDoc& m_document;
    // The tree root's children that are rows.
    int m_topRows = 0;
    // Molecules of a library whose atoms and bonds are rows.
    std::unordered_set<const Object*> m_fetched;
    // Molecules fetched while their records are parsed off this thread.
    std::unordered_set<const Object*> m_awaited;
    const Object* m_releasing = nullptr;
};

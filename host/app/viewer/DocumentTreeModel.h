#pragma once

#include <QAbstractItemModel>

#include <unordered_set>

class ChemDoc;
class Object;

// A document's objects as an item model: one top row for the tree root, and below each object its children. Rows
// are made only when a view asks for them, so a molecule's atoms and bonds are built only once it is expanded.
// Children an object released (see BeginReleasingChildren) are fetched again (canFetchMore/fetchMore) before the
// model shows them: the model then announces them as inserted rows, however they were built meanwhile.
class DocumentTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column { ObjectColumn, KindColumn, MembersColumn, ColumnCount };

    explicit DocumentTreeModel(ChemDoc& document, QObject* parent = nullptr);
    ~DocumentTreeModel() override;

    // Invalid for null and for an object of another document.
    QModelIndex IndexOf(const Object* object) const;
    // Null for an invalid index.
    Object* ObjectOf(const QModelIndex& index) const;

    // Bracket adding children first..last to the tree root.
    void BeginAddingTopChildren(int first, int last);
    void EndAddingTopChildren();
    // Bracket an object destroying its children (rows of them, 0 when none exist as nodes); the object's rows are
    // removed, so that no index or view keeps pointing to them.
    void BeginReleasingChildren(Object* object, int rows);
    void EndReleasingChildren();
    // Bracket the document losing all its objects below the tree root (read again).
    void BeginResetting();
    void EndResetting();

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
    // Invalid for an object whose parent's rows were released and not fetched again.
    QModelIndex ShownIndexOf(const Object* object) const;
    bool IsReleased(const Object* object) const;

    ChemDoc& m_document;
    // Objects whose children were removed as rows and are not rows again yet.
    std::unordered_set<const Object*> m_released;
    const Object* m_releasing = nullptr;
};

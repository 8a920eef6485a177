/*
 * Presents a ChemDoc as an item model with one invisible-root row holding the tree root. The tree
 * root's children are shown a page at a time through m_topRows, and an indexed molecule shows no
 * children until fetched. Every index carries its Object pointer, and ShownIndexOf rebuilds one
 * from the object upward. The model follows the OpenedFile's signals: added molecules extend the
 * top rows, a released molecule's children are removed, clearing resets the model, and a molecule
 * filled off-thread completes an earlier fetch.
 */
#include "app/viewer/DocumentTreeModel.h"

#include "app/documents/IndexedMolecule.h"
#include "app/documents/OpenedFile.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/NamedCollection.h"
#include "chem/QueryOp.h"
#include "chem/RecordDetails.h"
#include "chem/TreeRoot.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

QString KindOf(const Object& object)
{
    // A QueryOp whose op is FeatureSet is a whole query; any other op is a single feature.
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

// An atom shows the file's own number where it differs from the position in its label; a molecule, what the
// reader lost from its record.
QString FileDetailOf(const Object& object)
{
    const Object* parent = object.GetParent();
    const RecordDetails* details = nullptr;
    if (object.IsA(Molecule::classType))
        details = static_cast<const Molecule&>(object).GetRecordDetails();
    else if (parent && parent->IsA(Molecule::classType))
        details = static_cast<const Molecule*>(parent)->GetRecordDetails();
    if (!details)
        return {};
    if (object.IsA(Molecule::classType))
        return QString::fromStdString(details->note);
    // Atom numbers are compared one-based against the position. An atom at position 2 with number
    // 3 shows nothing, while number 7 shows "file atom 7"; bonds and atoms past the list show
    // nothing.
    const std::size_t position = object.GetIndexInParent();
    if (!object.IsA(Atom::classType) || position >= details->atomNumbers.size() ||
        details->atomNumbers[position] == position + 1)
        return {};
    return QStringLiteral("file atom %1").arg(details->atomNumbers[position]);
}

// A feature group lists the labels of its members.
QString DetailOf(const Object& object)
{
    if (!object.IsA(NamedCollection::classType))
        return FileDetailOf(object);
    QStringList members;
    // Labels follow member order, so a group gives "F1, F2", and an empty group gives an empty
    // string.
    for (const Object* member : static_cast<const NamedCollection&>(object).GetMembers())
        members << QString::fromStdString(member->GetLabel());
    return members.join(QStringLiteral(", "));
}

// Rows below the tree root shown at first, and at least as many again when a view fetches more.
constexpr int PageRows = 4096;

int RowCountOf(std::size_t count)
{
    return count > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                             : static_cast<int>(count);
}

}

DocumentTreeModel::DocumentTreeModel(OpenedFile& file, QObject* parent)
    : QAbstractItemModel(parent)
    , m_document(*file.Document())
{
    // Starts with at most one page: a document of 10,000 top-level objects shows 4096 rows at
    // first.
    m_topRows = std::min(PageRows, RowCountOf(m_document.GetTreeRoot()->GetChildCount()));
    connect(&file, &OpenedFile::moleculesAdded, this, &DocumentTreeModel::TopChildrenAdded);
    connect(&file, &OpenedFile::moleculeAboutToBeReleased, this, &DocumentTreeModel::BeginReleasingChildren);
    connect(&file, &OpenedFile::moleculeReleased, this, &DocumentTreeModel::EndReleasingChildren);
    connect(&file, &OpenedFile::moleculesAboutToBeCleared, this, &DocumentTreeModel::BeginResetting);
    connect(&file, &OpenedFile::moleculesCleared, this, &DocumentTreeModel::EndResetting);
    connect(&file, &OpenedFile::moleculeFilled, this, &DocumentTreeModel::MoleculeFilled);
}

DocumentTreeModel::~DocumentTreeModel() = default;

QModelIndex DocumentTreeModel::IndexOf(const Object* object)
{
    const TreeRoot* root = m_document.GetTreeRoot();
    // A null object, or one of another document, gives an invalid index; GetRoot is not const,
    // hence the cast.
    if (!object || const_cast<Object*>(object)->GetRoot() != root)
        return {};
    const Object* top = object;
    while (top->GetParent() && top->GetParent() != root)
        top = top->GetParent();
    // Widens the top rows just enough to include the object's top-level ancestor: with 4096 rows
    // shown, an ancestor at position 5000 inserts rows 4096 to 5000.
    if (top != root && top->GetIndexInParent() >= static_cast<std::size_t>(m_topRows))
        ShowTopChildren(static_cast<long long>(top->GetIndexInParent()) + 1);
    // Asked for an atom of a molecule whose rows are not fetched: they are fetched first.
    const Object* parent = object->GetParent();
    if (HidesChildren(parent))
        fetchMore(ShownIndexOf(parent));
    return ShownIndexOf(object);
}

QModelIndex DocumentTreeModel::ShownIndexOf(const Object* object) const
{
    const Object* parent = object->GetParent();
    // Recurses up the parents: an object has an index only if every ancestor is shown and none of
    // them hides its children.
    if (parent && (HidesChildren(parent) || !ShownIndexOf(parent).isValid()))
        return {};
    const int row = parent ? static_cast<int>(object->GetIndexInParent()) : 0;
    if (parent && row >= RowsOf(parent))
        return {};
    return createIndex(row, ObjectColumn, const_cast<Object*>(object));
}

bool DocumentTreeModel::HidesChildren(const Object* object) const
{
    // The view asks this of a library's tree root for each of its rows: the cheap test goes first.
    return object && object->IsA(Molecule::classType) && dynamic_cast<const IndexedMolecule*>(object) &&
           m_fetched.count(object) == 0;
}

Object* DocumentTreeModel::ObjectOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Object*>(index.internalPointer()) : nullptr;
}

void DocumentTreeModel::TopChildrenAdded()
{
    ShowTopChildren(PageRows);
}

void DocumentTreeModel::ShowTopChildren(long long rows)
{
    rows = std::min<long long>(rows, RowCountOf(m_document.GetTreeRoot()->GetChildCount()));
    if (rows <= m_topRows)
        return;
    // New rows are appended after the current last top row, under the tree root's own index.
    beginInsertRows(ShownIndexOf(m_document.GetTreeRoot()), m_topRows, static_cast<int>(rows) - 1);
    m_topRows = static_cast<int>(rows);
    endInsertRows();
}

int DocumentTreeModel::RowsOf(const Object* parent) const
{
    return parent == m_document.GetTreeRoot() ? m_topRows : RowCountOf(parent->GetChildCount());
}

void DocumentTreeModel::BeginReleasingChildren(Molecule* molecule, int rows)
{
    // Children never fetched were never rows.
    const QModelIndex parent = ShownIndexOf(molecule);
    if (HidesChildren(molecule))
        return;
    // After erasing, an indexed molecule hides its children again, so a later expand fetches them
    // anew.
    m_fetched.erase(molecule);
    if (!parent.isValid() || rows <= 0)
        return;
    // m_releasing marks that beginRemoveRows was called, so EndReleasingChildren only ends a
    // removal that was begun.
    m_releasing = molecule;
    beginRemoveRows(parent, 0, rows - 1);
}

void DocumentTreeModel::EndReleasingChildren()
{
    if (!m_releasing)
        return;
    m_releasing = nullptr;
    endRemoveRows();
}

void DocumentTreeModel::BeginResetting()
{
    beginResetModel();
}

void DocumentTreeModel::EndResetting()
{
    // After a reset, paging starts over from one page, and no molecule counts as fetched or
    // awaited.
    m_topRows = std::min(PageRows, RowCountOf(m_document.GetTreeRoot()->GetChildCount()));
    m_fetched.clear();
    m_awaited.clear();
    endResetModel();
}

void DocumentTreeModel::MoleculeFilled(Molecule* molecule)
{
    // Only a molecule whose fetch was deferred is fetched now; other fills are ignored.
    if (m_awaited.erase(molecule) > 0)
        fetchMore(ShownIndexOf(molecule));
}

QModelIndex DocumentTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount)
        return {};
    if (!parent.isValid())
        return row == 0 ? createIndex(0, column, m_document.GetTreeRoot()) : QModelIndex();
    if (HidesChildren(ObjectOf(parent)) || row >= RowsOf(ObjectOf(parent)))
        return {};
    Object* child = ObjectOf(parent)->GetChild(static_cast<std::size_t>(row));
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex DocumentTreeModel::parent(const QModelIndex& child) const
{
    const Object* object = ObjectOf(child);
    return object && object->GetParent() ? ShownIndexOf(object->GetParent()) : QModelIndex();
}

int DocumentTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return 1;
    // An unfetched molecule reports 0 rows here, while hasChildren asks the object itself, so the
    // view can still offer to expand it and fetch its rows.
    if (parent.column() != ObjectColumn || HidesChildren(ObjectOf(parent)))
        return 0;
    return RowsOf(ObjectOf(parent));
}

bool DocumentTreeModel::canFetchMore(const QModelIndex& parent) const
{
    if (parent.column() != ObjectColumn)
        return false;
    const Object* object = ObjectOf(parent);
    if (object == m_document.GetTreeRoot())
        return static_cast<std::size_t>(m_topRows) < object->GetChildCount();
    return HidesChildren(object);
}

void DocumentTreeModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    Object* object = ObjectOf(parent);
    if (object == m_document.GetTreeRoot()) {
        // Each fetch at least doubles the top rows: 4096 becomes 8192, then 16384, and
        // ShowTopChildren caps the count at the children there are.
        ShowTopChildren(static_cast<long long>(m_topRows) + std::max(PageRows, m_topRows));
        return;
    }
    // A large record is parsed off this thread; its rows come with MoleculeFilled.
    if (!static_cast<IndexedMolecule*>(object)->FillSoon()) {
        // When FillSoon returns false the fetch is deferred: the molecule is remembered here, and
        // MoleculeFilled calls fetchMore again.
        m_awaited.insert(object);
        return;
    }
    const int rows = RowCountOf(object->GetChildCount());
    // A molecule with no children is marked fetched without an insert, since beginInsertRows needs
    // a range of at least one row.
    if (rows == 0) {
        m_fetched.insert(object);
        return;
    }
    beginInsertRows(parent, 0, rows - 1);
    // The molecule is marked fetched between begin and end, so rowCount reports the new rows once
    // the insert completes.
    m_fetched.insert(object);
    endInsertRows();
}

int DocumentTreeModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

bool DocumentTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return true;
    return parent.column() == ObjectColumn && ObjectOf(parent)->HasChildren();
}

QVariant DocumentTreeModel::data(const QModelIndex& index, int role) const
{
    const Object* object = ObjectOf(index);
    if (!object || role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ObjectColumn:
        // The tree root is labelled with the document's name, a wide string; every other object
        // uses its label.
        return object == m_document.GetTreeRoot() ? QString::fromStdWString(m_document.GetName())
                                                  : QString::fromStdString(object->GetLabel());
    case KindColumn:
        return KindOf(*object);
    default:
        return DetailOf(*object);
    }
}

QVariant DocumentTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ObjectColumn:
        return QStringLiteral("Object");
    case KindColumn:
        return QStringLiteral("Kind");
    case MembersColumn:
        return QStringLiteral("Members");
    default:
        return {};
    }
}

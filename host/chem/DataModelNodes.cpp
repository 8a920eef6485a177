/*
 * Implements the tree node types of the molecular data model, most of them plain holders of a
 * label and a value. Molecule is the exception. It keeps atoms and bonds as compact records in a
 * separately allocated Records block and marks its children pending. The first request for
 * children then runs BuildChildren, which turns the records into Atom and then Bond children and
 * frees the record vectors. Until then, MayHaveDescendantsOf and MayHaveDescendantLabelled answer
 * from the records, so a search can pass a molecule without building it.
 */
#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/Molecule.h"
#include "chem/NamedCollection.h"
#include "chem/QueryOp.h"
#include "chem/RecordDetails.h"
#include "chem/TreeRoot.h"

#include <algorithm>
#include <string>

TreeNode::TreeNode(const std::string& label)
    : Object(label)
{
}

bool TreeNode::IsSelected() const
{
    return m_selected;
}

void TreeNode::SetSelected(bool selected)
{
    m_selected = selected;
}

TreeRoot::TreeRoot(const std::string& label)
    : TreeNode(label)
{
}

void TreeRoot::RemoveChildren()
{
    // ReleaseChildren marks the children pending. The count request below runs EnsureChildren at
    // once and clears that mark, so HasChildren no longer reports children merely because they
    // were pending.
    ReleaseChildren();
    // Nothing to build: the children are simply none now.
    GetChildCount();
}

NamedCollection::NamedCollection(const std::string& label)
    : TreeNode(label)
{
}

void NamedCollection::AddMember(Object* member)
{
    m_members.push_back(member);
}

const std::vector<Object*>& NamedCollection::GetMembers() const
{
    return m_members;
}

QueryOp::QueryOp(const std::string& label, OpType op)
    : TreeNode(label)
    , m_op(op)
{
}

QueryOp::OpType QueryOp::GetOp() const
{
    return m_op;
}

Molecule::Molecule(const std::string& label)
    : TreeNode(label)
{
}

void Molecule::AddAtomRecord(const std::string& element, double x, double y, double z, int charge)
{
    // The empty braces zero the element array before the copy below. Charges outside the int8_t
    // range are pinned to its ends, so 200 is stored as 127 and -300 as -128.
    AtomRecord record{x, y, z, {}, static_cast<std::int8_t>(std::clamp(charge, -128, 127))};
    // Copies at most three characters and leaves the last byte zero to end the name, so "Abcd" is
    // stored as "Abc".
    element.copy(record.element.data(), record.element.size() - 1);
    EnsureRecords().atoms.push_back(record);
    // The next request for children will run BuildChildren.
    SetChildrenPending();
}

bool Molecule::AddBondRecord(std::uint32_t first, std::uint32_t second, int order)
{
    // With no Records block the count is 0, so every bond is rejected and m_records is
    // dereferenced only once it exists. After BuildChildren has emptied the atom records, bonds
    // are rejected too.
    const std::size_t atoms = m_records ? m_records->atoms.size() : 0;
    if (first >= atoms || second >= atoms)
        return false;
    // Orders outside 0 to 255 are pinned to those ends before narrowing to uint8_t.
    m_records->bonds.push_back({first, second, static_cast<std::uint8_t>(std::clamp(order, 0, 255))});
    return true;
}

void Molecule::ReserveRecords(std::size_t atoms, std::size_t bonds)
{
    Records& records = EnsureRecords();
    records.atoms.reserve(atoms);
    records.bonds.reserve(bonds);
}

void Molecule::SetRecordDetails(std::shared_ptr<const RecordDetails> details)
{
    // A null details on a molecule without records allocates nothing; otherwise the pointer
    // replaces any earlier one, null included.
    if (details || m_records)
        EnsureRecords().details = std::move(details);
}

const RecordDetails* Molecule::GetRecordDetails() const
{
    return m_records ? m_records->details.get() : nullptr;
}

bool Molecule::MayHaveDescendantsOf(ClassType type) const
{
    // Records become atoms and bonds only, which have no children.
    if (!AreChildrenPending())
        return true;
    return type == Object::classType || type == TreeNode::classType || type == Atom::classType ||
           type == Bond::classType;
}

bool Molecule::MayHaveDescendantLabelled(const std::string& label) const
{
    // Built children are searched directly, so only pending records are worth checking here.
    if (!AreChildrenPending())
        return true;
    if (AtomRecordLabelled(label) >= 0)
        return true;
    // A bond is labelled "<first atom>-<second atom>"; element symbols hold no "-".
    const std::string::size_type dash = label.find('-');
    if (dash == std::string::npos)
        return false;
    // For "C1-O2" the halves are "C1" and "O2". Each must name an existing record, and a bond must
    // join them in that order, as a Bond label puts its first atom before the dash.
    const long long first = AtomRecordLabelled(label.substr(0, dash));
    const long long second = AtomRecordLabelled(label.substr(dash + 1));
    if (first < 0 || second < 0)
        return false;
    return std::any_of(m_records->bonds.begin(), m_records->bonds.end(), [first, second](const BondRecord& bond) {
        return bond.first == static_cast<std::uint32_t>(first) && bond.second == static_cast<std::uint32_t>(second);
    });
}

long long Molecule::AtomRecordLabelled(const std::string& label) const
{
    // The element part is everything before the first digit. The rest must be all digits, start
    // with a non-zero digit and have at most ten digits, which keeps stoll from overflowing and
    // the number at least 1.
    const std::string::size_type digits = label.find_first_of("0123456789");
    if (!m_records || digits == std::string::npos || label.size() - digits > 10 || label[digits] == '0' ||
        label.find_first_not_of("0123456789", digits) != std::string::npos)
        return -1;
    const long long number = std::stoll(label.substr(digits));
    // Numbers beyond the atom count name no record; with 5 atoms, "C6" gives -1.
    if (number > static_cast<long long>(m_records->atoms.size()))
        return -1;
    const AtomRecord& record = m_records->atoms[static_cast<std::size_t>(number - 1)];
    // The prefix must equal the stored element exactly: with record 2 a nitrogen, "N3" gives 2
    // while "O3" gives -1.
    return label.compare(0, digits, record.element.data()) == 0 ? number - 1 : -1;
}

Molecule::Records& Molecule::EnsureRecords()
{
    if (!m_records)
        m_records = std::make_unique<Records>();
    return *m_records;
}

void Molecule::BuildChildren()
{
    // A molecule with no records builds no children.
    if (!m_records)
        return;
    const std::vector<AtomRecord>& atomRecords = m_records->atoms;
    std::vector<Atom*> atoms;
    atoms.reserve(atomRecords.size());
    for (std::size_t i = 0; i < atomRecords.size(); ++i) {
        const AtomRecord& record = atomRecords[i];
        // Atoms are numbered from 1 in record order, so record 0 becomes "<element>1". AddChild
        // does not re-enter this method, because EnsureChildren cleared the pending mark before
        // calling it.
        atoms.push_back(AddChild(std::make_unique<Atom>(record.element.data(), static_cast<int>(i + 1), record.x,
                                                        record.y, record.z, record.charge)));
    }
    // AddBondRecord checked both indices against the atom count, so they index the atoms just
    // built.
    for (const BondRecord& record : m_records->bonds)
        AddChild(std::make_unique<Bond>(atoms[record.first], atoms[record.second], record.order));
    // The records are replaced by empty vectors to drop their storage now that the children hold
    // the data; the details stay.
    m_records->atoms = {};
    m_records->bonds = {};
}

void Molecule::ReleaseRecords()
{
    // Destroys any built children and marks them pending; with the records gone, the next build
    // adds none.
    ReleaseChildren();
    m_records.reset();
}

// The label is the element followed by the index: "C" with 1 gives "C1".
Atom::Atom(const std::string& element, int index, double x, double y, double z, int charge)
    : TreeNode(element + std::to_string(index))
    , m_element(element)
    , m_index(index)
    , m_x(x)
    , m_y(y)
    , m_z(z)
    , m_charge(charge)
{
}

const std::string& Atom::GetElement() const
{
    return m_element;
}

int Atom::GetIndex() const
{
    return m_index;
}

double Atom::GetX() const
{
    return m_x;
}

double Atom::GetY() const
{
    return m_y;
}

double Atom::GetZ() const
{
    return m_z;
}

int Atom::GetCharge() const
{
    return m_charge;
}

// The label joins the two atom labels with a dash, as in "C1-O2"; a null atom contributes nothing,
// so a null first atom gives "-O2".
Bond::Bond(Atom* first, Atom* second, int order)
    : TreeNode((first ? first->GetLabel() : std::string()) + "-" + (second ? second->GetLabel() : std::string()))
    , m_first(first)
    , m_second(second)
    , m_order(order)
{
}

Atom* Bond::GetFirstAtom() const
{
    return m_first;
}

Atom* Bond::GetSecondAtom() const
{
    return m_second;
}

int Bond::GetOrder() const
{
    return m_order;
}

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
    AtomRecord record{x, y, z, {}, static_cast<std::int8_t>(std::clamp(charge, -128, 127))};
    element.copy(record.element.data(), record.element.size() - 1);
    m_atomRecords.push_back(record);
    SetChildrenPending();
}

bool Molecule::AddBondRecord(std::uint32_t first, std::uint32_t second, int order)
{
    if (first >= m_atomRecords.size() || second >= m_atomRecords.size())
        return false;
    m_bondRecords.push_back({first, second, static_cast<std::uint8_t>(std::clamp(order, 0, 255))});
    return true;
}

void Molecule::ReserveRecords(std::size_t atoms, std::size_t bonds)
{
    m_atomRecords.reserve(atoms);
    m_bondRecords.reserve(bonds);
}

void Molecule::SetRecordDetails(std::shared_ptr<const RecordDetails> details)
{
    m_details = std::move(details);
}

const RecordDetails* Molecule::GetRecordDetails() const
{
    return m_details.get();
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
    if (!AreChildrenPending())
        return true;
    if (AtomRecordLabelled(label) >= 0)
        return true;
    // A bond is labelled "<first atom>-<second atom>"; element symbols hold no "-".
    const std::string::size_type dash = label.find('-');
    if (dash == std::string::npos)
        return false;
    const long long first = AtomRecordLabelled(label.substr(0, dash));
    const long long second = AtomRecordLabelled(label.substr(dash + 1));
    if (first < 0 || second < 0)
        return false;
    return std::any_of(m_bondRecords.begin(), m_bondRecords.end(), [first, second](const BondRecord& bond) {
        return bond.first == static_cast<std::uint32_t>(first) && bond.second == static_cast<std::uint32_t>(second);
    });
}

long long Molecule::AtomRecordLabelled(const std::string& label) const
{
    const std::string::size_type digits = label.find_first_of("0123456789");
    if (digits == std::string::npos || label.size() - digits > 10 || label[digits] == '0' ||
        label.find_first_not_of("0123456789", digits) != std::string::npos)
        return -1;
    const long long number = std::stoll(label.substr(digits));
    if (number > static_cast<long long>(m_atomRecords.size()))
        return -1;
    const AtomRecord& record = m_atomRecords[static_cast<std::size_t>(number - 1)];
    return label.compare(0, digits, record.element.data()) == 0 ? number - 1 : -1;
}

void Molecule::BuildChildren()
{
    std::vector<Atom*> atoms;
    atoms.reserve(m_atomRecords.size());
    for (std::size_t i = 0; i < m_atomRecords.size(); ++i) {
        const AtomRecord& record = m_atomRecords[i];
        atoms.push_back(AddChild(std::make_unique<Atom>(record.element.data(), static_cast<int>(i + 1), record.x,
                                                        record.y, record.z, record.charge)));
    }
    for (const BondRecord& record : m_bondRecords)
        AddChild(std::make_unique<Bond>(atoms[record.first], atoms[record.second], record.order));
    m_atomRecords = {};
    m_bondRecords = {};
}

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

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/Molecule.h"
#include "chem/NamedCollection.h"
#include "chem/QueryOp.h"
#include "chem/TreeRoot.h"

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

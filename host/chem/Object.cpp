/*
 * Implements the base node: a label, a parent pointer, an index among siblings and owned children.
 * Children may be pending. Every call that reads them goes through EnsureChildren, which runs the
 * subclass's BuildChildren once, while HasChildren answers without building.
 */
#include "chem/Object.h"

ObjectBaseTypeV1::~ObjectBaseTypeV1() = default;

Object::Object(const std::string& label)
    : m_label(label)
{
}

Object::~Object() = default;

ObjectBaseTypeV1::ClassType Object::GetClassType() const
{
    return classType;
}

bool Object::IsA(ClassType type) const
{
    return type == classType;
}

const std::string& Object::GetLabel() const
{
    return m_label;
}

void Object::SetLabel(const std::string& label)
{
    m_label = label;
}

Object* Object::GetParent() const
{
    return m_parent;
}

Object* Object::GetRoot()
{
    Object* root = this;
    // Follows parent pointers up to an object that has none.
    while (root->m_parent)
        root = root->m_parent;
    return root;
}

std::size_t Object::GetChildCount() const
{
    // Even a const count builds pending children first.
    EnsureChildren();
    return m_children.size();
}

Object* Object::GetChild(std::size_t index) const
{
    EnsureChildren();
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

bool Object::HasChildren() const
{
    return m_childrenPending || !m_children.empty();
}

std::size_t Object::GetIndexInParent() const
{
    return m_indexInParent;
}

bool Object::MayHaveDescendantsOf(ClassType) const
{
    return true;
}

bool Object::MayHaveDescendantLabelled(const std::string&) const
{
    return true;
}

void Object::SetChildrenPending()
{
    m_childrenPending = true;
}

bool Object::AreChildrenPending() const
{
    return m_childrenPending;
}

void Object::BuildChildren()
{
}

void Object::ReleaseChildren()
{
    // Swapping with an empty vector destroys the children and frees their storage.
    std::vector<std::unique_ptr<Object>>().swap(m_children);
    m_childrenPending = true;
}

void Object::Adopt(std::unique_ptr<Object> child)
{
    // Pending children are built before the new one, so it is appended after them and its stored
    // index stays correct.
    EnsureChildren();
    child->m_parent = this;
    child->m_indexInParent = static_cast<std::uint32_t>(m_children.size());
    m_children.push_back(std::move(child));
}

void Object::EnsureChildren() const
{
    if (!m_childrenPending)
        return;
    // Cleared before BuildChildren so that its AddChild calls, which reach EnsureChildren through
    // Adopt, do not re-enter it.
    m_childrenPending = false;
    // Objects are only ever made non-const; a const caller asking for children sees them built.
    const_cast<Object*>(this)->BuildChildren();
}

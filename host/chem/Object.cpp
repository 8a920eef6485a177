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
    while (root->m_parent)
        root = root->m_parent;
    return root;
}

std::size_t Object::GetChildCount() const
{
    return m_children.size();
}

Object* Object::GetChild(std::size_t index) const
{
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

void Object::Adopt(std::unique_ptr<Object> child)
{
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

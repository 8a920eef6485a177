/*
 * Keeps the process-wide list of editor creators and turns a parameter type into a new editor by
 * asking each creator, in registration order, whether it supports the type.
 */
#include "parameters/PropertyEditorFactory.h"

#include "parameters/PropertyEditorBase.h"
#include "parameters/PropertyEditorCreatorBase.h"

PropertyEditorCreatorBase::~PropertyEditorCreatorBase() = default;

PropertyEditorFactory& PropertyEditorFactory::GetInstance()
{
    // Built on first call and destroyed at exit, when the unique pointers delete every registered
    // creator.
    static PropertyEditorFactory factory;
    return factory;
}

PropertyEditorFactory::PropertyEditorFactory() = default;

PropertyEditorFactory::~PropertyEditorFactory() = default;

bool PropertyEditorFactory::Register(PropertyEditorCreatorBase* creator)
{
    if (!creator)
        return false;
    m_creators.emplace_back(creator);
    return true;
}

PropertyEditorCreatorBase* PropertyEditorFactory::FindCreator(const ParameterType& type) const
{
    for (const auto& creator : m_creators) {
        // First match wins: an earlier creator shadows later ones for types both support.
        if (creator->Supports(type))
            return creator.get();
    }
    return nullptr;
}

PropertyEditorBase* PropertyEditorFactory::CreateEditor(const ParameterType& type, const QVariant& value) const
{
    PropertyEditorCreatorBase* creator = FindCreator(type);
    return creator ? creator->Create(type, value) : nullptr;
}

std::size_t PropertyEditorFactory::GetCreatorCount() const
{
    return m_creators.size();
}

PropertyEditorCreatorBase* PropertyEditorFactory::GetCreator(std::size_t index) const
{
    // An out-of-range index gives null.
    return index < m_creators.size() ? m_creators[index].get() : nullptr;
}

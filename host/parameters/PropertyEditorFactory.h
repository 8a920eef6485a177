#pragma once

#include "OrraHostExport.h"

#include <cstddef>
#include <memory>
#include <vector>

class ParameterType;
class PropertyEditorBase;
class PropertyEditorCreatorBase;
class QVariant;

// The process-wide registry of editor creators. The grid asks it for the editor of a parameter type.
class ORRAHOST_EXPORT PropertyEditorFactory
{
public:
    static PropertyEditorFactory& GetInstance();

    PropertyEditorFactory(const PropertyEditorFactory&) = delete;
    PropertyEditorFactory& operator=(const PropertyEditorFactory&) = delete;

    // Takes ownership of the creator. False (and nothing kept) for a null creator.
    bool Register(PropertyEditorCreatorBase* creator);

    // The first registered creator that supports the type, or null. The factory keeps ownership.
    PropertyEditorCreatorBase* FindCreator(const ParameterType& type) const;
    // A new editor from the creator that supports the type; the caller owns it. Null when no creator does.
    PropertyEditorBase* CreateEditor(const ParameterType& type, const QVariant& value) const;

    std::size_t GetCreatorCount() const;
    // Creators in registration order; the factory keeps ownership.
    PropertyEditorCreatorBase* GetCreator(std::size_t index) const;

private:
    PropertyEditorFactory();
    ~PropertyEditorFactory();

    std::vector<std::unique_ptr<PropertyEditorCreatorBase>> m_creators;
};

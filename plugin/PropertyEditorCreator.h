#pragma once

#include "parameters/PropertyEditorCreatorBase.h"

#include <new>

// Makes editors of class T for the host's factory.
template <class T>
class PropertyEditorCreator : public PropertyEditorCreatorBase
{
public:
    // The caller owns the new editor; null when it could not be allocated.
    PropertyEditorBase* Create(const ParameterType& type, const QVariant& value) override
    {
        return new (std::nothrow) T(type, value);
    }

    bool Supports(const ParameterType& type) override
    {
        T editor;
        return editor.SupportsParameterType(type);
    }
};

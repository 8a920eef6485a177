#pragma once

#include "OrraHostExport.h"

class ParameterType;
class PropertyEditorBase;
class QVariant;

// Makes editors of one class. Registered with (and owned by) the PropertyEditorFactory.
class ORRAHOST_EXPORT PropertyEditorCreatorBase
{
public:
    virtual ~PropertyEditorCreatorBase();
    // A new editor; the caller owns it. Null when none could be made.
    virtual PropertyEditorBase* Create(const ParameterType& type, const QVariant& value) = 0;
    virtual bool Supports(const ParameterType& type) = 0;
};

#pragma once

#include "OrraHostExport.h"

#include <string>

// A named, persisted piece of project data.
class ORRAHOST_EXPORT IDataObject
{
public:
    virtual ~IDataObject();
    virtual std::wstring GetName() const = 0;
};

#pragma once

#include "OrraHostExport.h"

#include <string>

namespace Orra {

// A user command routed by the host to action targets.
class ORRAHOST_EXPORT IAction
{
public:
    virtual ~IAction();
    virtual std::wstring GetName() const = 0;
};

}

#pragma once

#include "OrraHostExport.h"

#include <boost/shared_ptr.hpp>

namespace Orra {

class IAction;

class ORRAHOST_EXPORT IActionTarget
{
public:
    virtual ~IActionTarget();
    // True when the target carried the action out.
    virtual bool HandleAction(boost::shared_ptr<IAction> action) = 0;
    // True when the target updated the action's state (enabled, checked).
    virtual bool UpdateAction(boost::shared_ptr<IAction> action) = 0;
};

}

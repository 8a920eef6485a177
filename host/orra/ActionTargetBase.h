/*
 * Declares a default action target whose handlers drop the action and return false, so subclasses
 * override only the actions they handle.
 */
#pragma once

#include "orra/IActionTarget.h"

namespace Orra {

// A target that handles no action.
class ORRAHOST_EXPORT ActionTargetBase : public IActionTarget
{
public:
    ~ActionTargetBase() override;
    bool HandleAction(boost::shared_ptr<IAction> action) override;
    bool UpdateAction(boost::shared_ptr<IAction> action) override;
};

}

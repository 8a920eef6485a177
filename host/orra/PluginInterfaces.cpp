/*
 * Defines the defaulted destructors of the plug-in and action interfaces, and the empty default
 * behaviour of PluginBase and ActionTargetBase.
 */
#include "orra/ActionTargetBase.h"
#include "orra/IAction.h"
#include "orra/PluginBase.h"

namespace Orra {

IIdentifiable::~IIdentifiable() = default;

PluginBase::~PluginBase() = default;

void PluginBase::Start()
{
}

void PluginBase::Stop()
{
}

IAction::~IAction() = default;

IActionTarget::~IActionTarget() = default;

ActionTargetBase::~ActionTargetBase() = default;

bool ActionTargetBase::HandleAction(boost::shared_ptr<IAction> action)
{
    // Resetting the by-value copy releases only this call's reference; the caller's pointer stays
    // valid.
    action.reset();
    return false;
}

bool ActionTargetBase::UpdateAction(boost::shared_ptr<IAction> action)
{
    action.reset();
    return false;
}

}

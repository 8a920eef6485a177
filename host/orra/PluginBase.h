/*
 * Declares a plug-in base whose Start and Stop do nothing.
 */
#pragma once

#include "orra/IPlugin.h"

namespace Orra {

class ORRAHOST_EXPORT PluginBase : public IPlugin
{
public:
    ~PluginBase() override;
    void Start() override;
    void Stop() override;
};

}

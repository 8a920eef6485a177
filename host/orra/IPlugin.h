#pragma once

#include "orra/IIdentifiable.h"

namespace Orra {

// A plug-in the host keeps from CreatePlugin until it destroys it through this interface.
class ORRAHOST_EXPORT IPlugin : public IIdentifiable
{
public:
    virtual void Start() = 0;
    virtual void Stop() = 0;
};

}

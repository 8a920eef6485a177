/*
 * Declares an interface that exposes a wide identifier by reference.
 */
#pragma once

#include "OrraHostExport.h"

#include <string>

namespace Orra {

class ORRAHOST_EXPORT IIdentifiable
{
public:
    virtual ~IIdentifiable();
    virtual const std::wstring& GetIdentifier() const = 0;
};

}

#pragma once

#include "OrraHostExport.h"

#include <cstddef>
#include <string>
#include <vector>

// The transformer library: converters between parameter value texts and the data the host's protocols take.
namespace Transformers {

struct Registration
{
    std::wstring name;
    // How many editor creators the factory held when the transformer was registered.
    std::size_t creatorsAtRegistration;
};

// Registers the library's transformers. Plug-ins call it once, after their editor creators.
ORRAHOST_EXPORT void RegisterTransformers();

// Every registration so far, in order.
ORRAHOST_EXPORT const std::vector<Registration>& GetRegistrations();

}

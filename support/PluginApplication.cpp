/*
 * Holds the host application pointer for the whole plug-in in one file-scope variable.
 * SetApplication stores whatever it is given, including null, and GetApplication throws while the
 * stored pointer is null.
 */
#include "support/PluginApplication.h"

#include "common/OrraException.h"

namespace {

Orra::IApplication* Application = nullptr;

// Where the host's reports place this failure.
const char* const AccessorSourceName = "QuillonModulesPlugin";
const int AccessorSourceLine = 117;

}

Orra::IApplication* GetApplication()
{
    if (!Application)
        throw Common::OrraException(AccessorSourceName, AccessorSourceLine, L"Plugin not initialized");
    return Application;
}

void SetApplication(Orra::IApplication* application)
{
    Application = application;
}

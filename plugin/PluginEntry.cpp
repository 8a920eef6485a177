#include "plugin/QuillonModulesPlugin.h"
#include "QuillonModulesPluginExport.h"
#include "support/PluginApplication.h"
#include "support/ResourceStrings.h"

#include <new>

// The library's only exported symbols, with C linkage.
extern "C" {

QUILLONMODULESPLUGIN_EXPORT void Initialize(Orra::IApplication* application)
{
    SetApplication(application);
}

// A new plug-in object for the plug-in's own name (exact, case-sensitive), null otherwise. The caller owns it.
QUILLONMODULESPLUGIN_EXPORT Orra::PluginBase* CreatePlugin(const wchar_t* name)
{
    if (!name || std::wstring(name) != LoadResourceString(ResourceId::PluginName))
        return nullptr;
    return new (std::nothrow) QuillonModulesPlugin;
}

}

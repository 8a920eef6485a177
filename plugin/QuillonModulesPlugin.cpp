/*
 * The plug-in object: a cached identifier, a start that registers editors and transformers, and no
 * action handling.
 */
#include "plugin/QuillonModulesPlugin.h"

#include "plugin/EditorRegistrations.h"
#include "support/ResourceStrings.h"
#include "transformers/TransformerRegistration.h"

QuillonModulesPlugin::QuillonModulesPlugin() = default;

QuillonModulesPlugin::~QuillonModulesPlugin() = default;

const std::wstring& QuillonModulesPlugin::GetIdentifier() const
{
    // Loaded on the first call and kept for the rest of the process.
    static const std::wstring identifier = LoadResourceString(ResourceId::PluginIdentifier);
    return identifier;
}

void QuillonModulesPlugin::Start()
{
    RegisterEditorCreators();
    Transformers::RegisterTransformers();
}

void QuillonModulesPlugin::Stop()
{
}

bool QuillonModulesPlugin::HandleAction(boost::shared_ptr<Orra::IAction> action)
{
    // Drops this reference to the action and reports it as not handled.
    action.reset();
    return false;
}

#include "plugin/QuillonModulesPlugin.h"

#include "editors/BoundsTypePropEditor.h"
#include "editors/CombinationsTypePropEditor.h"
#include "editors/FeaturegroupTypePropEditor.h"
#include "editors/PharmdbTypePropEditor.h"
#include "editors/TotalFeaturesTypePropEditor.h"
#include "features/CustomDictionaryURLTypePropEditor.h"
#include "features/FeaturesTypePropEditor.h"
#include "features/FeaturesnocountsTypePropEditor.h"
#include "features/FingerprintFeaturesTypePropEditor.h"
#include "model/SelectedQueryTypePropEditor.h"
#include "model/SelectedTorsionTypePropEditor.h"
#include "parameters/PropertyEditorFactory.h"
#include "plugin/PropertyEditorCreator.h"
#include "plugin/ResourceStrings.h"
#include "query/QueryTypePropEditor.h"
#include "query/QuerylistTypePropEditor.h"
#include "transformers/TransformerRegistration.h"

namespace {

// Each creator is made right before its own registration, in the order of the list.
template <class... Editors>
void RegisterCreators()
{
    (PropertyEditorFactory::GetInstance().Register(new PropertyEditorCreator<Editors>), ...);
}

}

QuillonModulesPlugin::QuillonModulesPlugin() = default;

QuillonModulesPlugin::~QuillonModulesPlugin() = default;

const std::wstring& QuillonModulesPlugin::GetIdentifier() const
{
    static const std::wstring identifier = LoadResourceString(0xD90000);
    return identifier;
}

void QuillonModulesPlugin::Start()
{
    RegisterCreators<QueryTypePropEditor,
                     QuerylistTypePropEditor,
                     FeaturesTypePropEditor,
                     FeaturesnocountsTypePropEditor,
                     FingerprintFeaturesTypePropEditor,
                     BoundsTypePropEditor,
                     CombinationsTypePropEditor,
                     TotalFeaturesTypePropEditor,
                     CustomDictionaryURLTypePropEditor,
                     PharmdbTypePropEditor,
                     SelectedQueryTypePropEditor,
                     SelectedTorsionTypePropEditor,
                     FeaturegroupTypePropEditor>();
    Transformers::RegisterTransformers();
}

void QuillonModulesPlugin::Stop()
{
}

bool QuillonModulesPlugin::HandleAction(boost::shared_ptr<Orra::IAction> action)
{
    action.reset();
    return false;
}

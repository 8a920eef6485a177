/*
 * Lists every editor class the plug-in offers, each with a function that makes its creator, and
 * registers one creator per class with the host's editor factory.
 */
#include "plugin/EditorRegistrations.h"

#include "editors/BoundsTypePropEditor.h"
#include "editors/CombinationsTypePropEditor.h"
#include "editors/FeaturegroupTypePropEditor.h"
#include "editors/PharmdbTypePropEditor.h"
#include "editors/TotalFeaturesTypePropEditor.h"
#include "features/CustomDictionaryURLTypePropEditor.h"
#include "features/FeatureTypePropEditor.h"
#include "model/SelectedQueryTypePropEditor.h"
#include "model/SelectedTorsionTypePropEditor.h"
#include "parameters/PropertyEditorFactory.h"
#include "plugin/PropertyEditorCreator.h"
#include "query/QuerylistTypePropEditor.h"
#include "query/QueryTypePropEditor.h"

namespace {

// One instance per editor class, giving a plain function pointer that fits
// EditorRegistration::makeCreator.
template <class Editor>
PropertyEditorCreatorBase* MakeCreator()
{
    return new PropertyEditorCreator<Editor>;
}

}

const std::vector<EditorRegistration>& EditorRegistrations()
{
    // Built once, on the first call, and kept for the life of the process; the list order is the
    // registration order, and each name is the class name of its editor.
    static const std::vector<EditorRegistration> registrations{
        {"QueryTypePropEditor", MakeCreator<QueryTypePropEditor>},
        {"QuerylistTypePropEditor", MakeCreator<QuerylistTypePropEditor>},
        {"FeaturesTypePropEditor", MakeCreator<FeaturesTypePropEditor>},
        {"FeaturesnocountsTypePropEditor", MakeCreator<FeaturesnocountsTypePropEditor>},
        {"FingerprintFeaturesTypePropEditor", MakeCreator<FingerprintFeaturesTypePropEditor>},
        {"BoundsTypePropEditor", MakeCreator<BoundsTypePropEditor>},
        {"CombinationsTypePropEditor", MakeCreator<CombinationsTypePropEditor>},
        {"TotalFeaturesTypePropEditor", MakeCreator<TotalFeaturesTypePropEditor>},
        {"CustomDictionaryURLTypePropEditor", MakeCreator<CustomDictionaryURLTypePropEditor>},
        {"PharmdbTypePropEditor", MakeCreator<PharmdbTypePropEditor>},
        {"SelectedQueryTypePropEditor", MakeCreator<SelectedQueryTypePropEditor>},
        {"SelectedTorsionTypePropEditor", MakeCreator<SelectedTorsionTypePropEditor>},
        {"FeaturegroupTypePropEditor", MakeCreator<FeaturegroupTypePropEditor>},
    };
    return registrations;
}

void RegisterEditorCreators()
{
    // The factory singleton takes each creator as soon as it is made; a second call makes and
    // registers thirteen more.
    for (const EditorRegistration& registration : EditorRegistrations())
        PropertyEditorFactory::GetInstance().Register(registration.makeCreator());
}

/*
 * Locates the default feature dictionary under the host's base directory and assembles the row
 * names of the feature dialogs. GetDictionaryDirectory is shared by two callers.
 * GetDefaultDictionaryPath uses it and checks availability through the host's resource service.
 * AppendFeatureNames uses it to scan the dictionary file. The built-in name lists are
 * function-local statics, built once on first use and returned by reference.
 */
#include "features/FeatureNames.h"

#include "chem/FeatureDictionary.h"
#include "common/Path.h"
#include "common/TextConversion.h"
#include "common/URI.h"
#include "orra/IApplication.h"
#include "orra/IApplicationServices.h"
#include "support/PluginApplication.h"
#include "support/ResourceStrings.h"

namespace {

const wchar_t* const DictionaryFileName = L"Dictionary.chm";

// The directory is rebuilt from the host's directory provider on each call.
Path GetDictionaryDirectory()
{
    boost::shared_ptr<Orra::IDirectoryProvider> directories;
    GetApplication()->GetDirectoryProvider(directories);
    Path directory(directories->GetBaseDirectory(), std::wstring());
    directory.Append(L"Quillon", true);
    directory.Append(L"conf", true);
    return directory;
}

}

std::wstring GetDefaultDictionaryPath()
{
    Path path = GetDictionaryDirectory();
    path.Append(DictionaryFileName, true);
    std::wstring result = Common::ToWString(path.AsString());
    boost::shared_ptr<Orra::IResourceService> resources;
    GetApplication()->GetResourceService(resources);
    // The file is probed as a file URI; an unavailable file gives the empty text rather than a
    // path.
    if (!resources->IsAvailable(URIFromPath(path, "file")))
        result.clear();
    return result;
}

const std::vector<ResourceId>& CountedFeatureNameIds()
{
    // This order is the dialogs' row order. Changing it moves rows and changes the order of
    // entries in composed value texts, which follow table order.
    static const std::vector<ResourceId> ids{
        ResourceId::HbAcceptor, ResourceId::HbAcceptorLipid, ResourceId::HbDonor, ResourceId::Hydrophobic,
        ResourceId::HydrophobicAromatic, ResourceId::HydrophobicAliphatic, ResourceId::PosIonizable,
        ResourceId::NegIonizable, ResourceId::PosCharge, ResourceId::NegCharge, ResourceId::RingAromatic,
        ResourceId::HbaHeavy, ResourceId::HbaProjection, ResourceId::Hbd1, ResourceId::HbdHeavy,
        ResourceId::HbdProjection, ResourceId::PosIonizable1, ResourceId::ZnBinder,
    };
    return ids;
}

const std::vector<ResourceId>& FingerprintFeatureNameIds()
{
    static const std::vector<ResourceId> ids{
        ResourceId::HbAcceptor, ResourceId::HbAcceptorProjection, ResourceId::HbDonor, ResourceId::HbDonorProjection,
        ResourceId::Hydrophobic, ResourceId::NegIonizable, ResourceId::NegCharge, ResourceId::PosIonizable,
        ResourceId::PosCharge, ResourceId::RingAromatic, ResourceId::RingAromaticProjection,
    };
    return ids;
}

// Ignores its argument and keeps every name.
bool IsAnyFeatureName(const std::string&)
{
    return true;
}

bool IsCustomFeatureName(const std::string& name)
{
    // The comparison is exact and case-sensitive: "custom_x" or "CUSTOM_X " is not kept.
    return name == "CUSTOM_X" || name == "CUSTOM_Y" || name == "CUSTOM_Z";
}

void AppendFeatureNames(const std::vector<ResourceId>& builtInIds, bool (*keepsDictionaryName)(const std::string&),
                        std::vector<std::wstring>& names)
{
    for (ResourceId id : builtInIds)
        names.push_back(LoadResourceString(id));
    // A fresh dictionary is scanned on each call, so the rows follow the file as it is when a
    // dialog is built.
    FeatureDictionary dictionary;
    dictionary.Scan(GetDictionaryDirectory(), DictionaryFileName, true);
    std::vector<std::string> dictionaryNames;
    dictionary.GetFunctionNames(dictionaryNames);
    for (const std::string& name : dictionaryNames) {
        // keepsDictionaryName is called for each dictionary name, so it must not be null. Kept
        // names are converted to wide text.
        if (keepsDictionaryName(name))
            names.push_back(Common::ToWString(name));
    }
}

#include "features/FeatureNames.h"

#include "chem/FeatureDictionary.h"
#include "common/Path.h"
#include "common/TextConversion.h"
#include "common/URI.h"
#include "orra/IApplication.h"
#include "orra/IApplicationServices.h"
#include "plugin/PluginApplication.h"
#include "plugin/ResourceStrings.h"

namespace {

const wchar_t* const DictionaryFileName = L"Dictionary.chm";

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
    if (!resources->IsAvailable(URIFromPath(path, "file")))
        result.clear();
    return result;
}

const std::vector<std::uint32_t>& CountedFeatureNameIds()
{
    static const std::vector<std::uint32_t> ids{
        0xD9003C, 0xD9003E, 0xD9003F, 0xD90041, 0xD90042, 0xD90043, 0xD90044, 0xD90045, 0xD90046,
        0xD90047, 0xD90048, 0xD9004A, 0xD9004B, 0xD9004C, 0xD9004D, 0xD9004E, 0xD9004F, 0xD90050,
    };
    return ids;
}

const std::vector<std::uint32_t>& FingerprintFeatureNameIds()
{
    static const std::vector<std::uint32_t> ids{
        0xD9003C, 0xD9003D, 0xD9003F, 0xD90040, 0xD90041, 0xD90045, 0xD90047, 0xD90044, 0xD90046, 0xD90048, 0xD90049,
    };
    return ids;
}

bool IsAnyFeatureName(const std::string&)
{
    return true;
}

bool IsCustomFeatureName(const std::string& name)
{
    return name == "CUSTOM_X" || name == "CUSTOM_Y" || name == "CUSTOM_Z";
}

void AppendFeatureNames(const std::vector<std::uint32_t>& builtInIds, bool (*keepsDictionaryName)(const std::string&),
                        std::vector<std::wstring>& names)
{
    for (std::uint32_t id : builtInIds)
        names.push_back(LoadResourceString(id));
    FeatureDictionary dictionary;
    dictionary.Scan(GetDictionaryDirectory(), DictionaryFileName, true);
    std::vector<std::string> dictionaryNames;
    dictionary.GetFunctionNames(dictionaryNames);
    for (const std::string& name : dictionaryNames) {
        if (keepsDictionaryName(name))
            names.push_back(Common::ToWString(name));
    }
}

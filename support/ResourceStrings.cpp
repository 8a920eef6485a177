/*
 * Keeps the plug-in's identifying and user-visible texts in one static table keyed by ResourceId
 * values, and looks them up by id. Labels containing "&" mark a Qt shortcut letter, and the %L1
 * and %L2 patterns use QString::arg placeholders with locale-aware numbers. LoadResourceText only
 * wraps LoadResourceString for widgets that need a QString.
 */
#include "support/ResourceStrings.h"

#include "common/StaticStringTable.h"
#include "common/StringLoader.h"

#include <iterator>

namespace {

// The enum's underlying value is the numeric key. Because the function is constexpr, the table
// entries can be built at compile time.
constexpr std::uint32_t Id(ResourceId id)
{
    return static_cast<std::uint32_t>(id);
}

// Stored in this order; 0xD9001F stands after 0xD90032 and 0xD90016, 0xD90017, 0xD90020 do not exist.
const Common::StaticStringTable::StringEntry ResourceEntries[] = {
    {Id(ResourceId::PluginIdentifier), L"QuillonModulesPlugin.plugin.QuillonModulesPlugin"},
    {Id(ResourceId::PluginName), L"QuillonModulesPlugin"},
    {Id(ResourceId::QueryEditorName), L"QueryTypePropEditor"},
    {Id(ResourceId::QuerylistEditorName), L"QuerylistTypePropEditor"},
    {Id(ResourceId::FeaturesEditorName), L"FeaturesTypePropEditor"},
    {Id(ResourceId::FeaturesnocountsEditorName), L"FeaturesnocountsTypePropEditor"},
    {Id(ResourceId::FingerprintFeaturesEditorName), L"FingerprintFeaturesTypePropEditor"},
    {Id(ResourceId::CombinationsEditorName), L"CombinationsTypePropEditor"},
    {Id(ResourceId::BoundsEditorName), L"BoundsTypePropEditor"},
    {Id(ResourceId::TotalFeaturesEditorName), L"TotalFeaturesTypePropEditor"},
    {Id(ResourceId::CustomDictionaryEditorName), L"CustomDictionaryURLTypePropEditor"},
    {Id(ResourceId::QueryTitle), L"Specify Query"},
    {Id(ResourceId::QueryWindowGroup), L"Query from a Molecule Window"},
    {Id(ResourceId::QueryFileGroup), L"Query from a file"},
    {Id(ResourceId::QueryTransformerName), L"QueryTypeDataTransformer"},
    {Id(ResourceId::QueryModelName), L"PharmacophoreModel"},
    {Id(ResourceId::FeaturesNameColumn), L"Feature"},
    {Id(ResourceId::FeaturesMinimumColumn), L"Min"},
    {Id(ResourceId::FeaturesMaximumColumn), L"Max"},
    {Id(ResourceId::FeaturesHelpTopic), L"RUVedududuruvavi/dl_select-features.html"},
    {Id(ResourceId::FeaturesTitle), L"Select Features"},
    {Id(ResourceId::NoCountsNameColumn), L"Feature"},
    {Id(ResourceId::NoCountsHelpTopic), L"RUVedududuruvavi/dl_select-features.html"},
    {Id(ResourceId::NoCountsTitle), L"Select Features"},
    {Id(ResourceId::QueryNoModelsMessage), L"Cannot find any query models.\nPlease load a model with a query"},
    {Id(ResourceId::QueryInvalidFileMessage), L"Invalid file.\nPlease check the file and try again."},
    {Id(ResourceId::QueryInvalidDataMessage), L"Invalid data.\nPlease check your data and try again."},
    {Id(ResourceId::QueryChmSaveFailedMessage), L"Could not save data as chm file."},
    {Id(ResourceId::QuerySaveFailedPattern), L"Failed to save %L1 to %L2."},
    {Id(ResourceId::QuerylistTitle), L"Specify Queries"},
    {Id(ResourceId::AddWindowQueryButton), L"Add 3D Query"},
    {Id(ResourceId::AddFileQueriesButton), L"Add File Queries"},
    {Id(ResourceId::AddQueryListButton), L"Add List of Queries"},
    {Id(ResourceId::ClearListButton), L"Clear List"},
    {Id(ResourceId::QueriesWindowGroup), L"Queries from a Molecule Window"},
    {Id(ResourceId::QueryListFileGroup), L"List of queries from a file"},
    {Id(ResourceId::QueriesFileGroup), L"Queries from files"},
    {Id(ResourceId::QueryListGroup), L"List of queries"},
    {Id(ResourceId::QuerylistHelpTopic), L"RUVedududuruvavi/dl_specify-querylist.html"},
    {Id(ResourceId::QuerylistTransformerName), L"QuerylistTypeDataTransformer"},
    {Id(ResourceId::QueryModelsName), L"PharmacophoreModels"},
    {Id(ResourceId::QuerylistNoModelsMessage), L"Cannot find any query models.\nPlease load a model with a query"},
    {Id(ResourceId::QuerylistInvalidFileMessage), L"Invalid file.\nPlease check the file and try again."},
    {Id(ResourceId::QuerylistInvalidDataMessage), L"Invalid data.\nPlease check your data and try again."},
    {Id(ResourceId::QuerylistChmSaveFailedMessage), L"Could not save data as chm file."},
    {Id(ResourceId::QuerylistSaveFailedPattern), L"Failed to save %L1 to %L2."},
    {Id(ResourceId::RangePattern), L"%L1-%L2"},
    {Id(ResourceId::QueryNotDefined), L"Query not defined"},
    {Id(ResourceId::OkButton), L"&OK"},
    {Id(ResourceId::CancelButton), L"&Cancel"},
    {Id(ResourceId::ApplyButton), L"&Apply"},
    {Id(ResourceId::HelpButton), L"&Help"},
    {Id(ResourceId::InsertButton), L"&Insert"},
    {Id(ResourceId::DeleteButton), L"&Delete"},
    {Id(ResourceId::SelectAllButton), L"&Select All"},
    {Id(ResourceId::UnselectAllButton), L"&Unselect All"},
    {Id(ResourceId::EllipsisButton), L"..."},
    {Id(ResourceId::HbAcceptor), L"HB_ACCEPTOR"},
    {Id(ResourceId::HbAcceptorProjection), L"HB_ACCEPTOR_projection"},
    {Id(ResourceId::HbAcceptorLipid), L"HB_ACCEPTOR_lipid"},
    {Id(ResourceId::HbDonor), L"HB_DONOR"},
    {Id(ResourceId::HbDonorProjection), L"HB_DONOR_projection"},
    {Id(ResourceId::Hydrophobic), L"HYDROPHOBIC"},
    {Id(ResourceId::HydrophobicAromatic), L"HYDROPHOBIC_aromatic"},
    {Id(ResourceId::HydrophobicAliphatic), L"HYDROPHOBIC_aliphatic"},
    {Id(ResourceId::PosIonizable), L"POS_IONIZABLE"},
    {Id(ResourceId::NegIonizable), L"NEG_IONIZABLE"},
    {Id(ResourceId::PosCharge), L"POS_CHARGE"},
    {Id(ResourceId::NegCharge), L"NEG_CHARGE"},
    {Id(ResourceId::RingAromatic), L"RING_AROMATIC"},
    {Id(ResourceId::RingAromaticProjection), L"RING_AROMATIC_projection"},
    {Id(ResourceId::HbaHeavy), L"HBA_HEAVY"},
    {Id(ResourceId::HbaProjection), L"HBA_PROJECTION"},
    {Id(ResourceId::Hbd1), L"HBD_1"},
    {Id(ResourceId::HbdHeavy), L"HBD_HEAVY"},
    {Id(ResourceId::HbdProjection), L"HBD_PROJECTION"},
    {Id(ResourceId::PosIonizable1), L"POS_IONIZABLE_1"},
    {Id(ResourceId::ZnBinder), L"ZN_BINDER"},
    {Id(ResourceId::QueryFileFilter), L"Query Files, encrypted files (*.chm;*.enc)"},
};

// Registered at library load and unregistered at unload.
const Common::StaticStringTable ResourceTable(ResourceTableNumber, ResourceEntries, std::size(ResourceEntries));

}

std::wstring LoadResourceString(ResourceId id)
{
    Common::StringLoader& loader = Common::StringLoader::Instance();
    // The id goes through the same conversion the table uses, so the key asked for here matches
    // the key the entry was stored under.
    return loader.GetString(Id(id));
}

QString LoadResourceText(ResourceId id)
{
    // fromStdWString converts from wchar_t text, whose width depends on the platform.
    return QString::fromStdWString(LoadResourceString(id));
}

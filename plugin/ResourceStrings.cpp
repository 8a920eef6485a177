/*
 * Holds the plug-in's texts in a static table of identifier and text pairs, and reads texts back
 * by identifier through the host's string loader. The table object is built during static
 * initialization from the array and the table number 217, which is 0xD9, so under the (table
 * number << 16) + index scheme index 1 gives identifier 0xD90001. Several texts appear under two
 * identifiers; look-ups go by identifier, so an entry with a repeated text is not a spare, and
 * removing it removes its identifier.
 */
#include "plugin/ResourceStrings.h"

#include "common/StaticStringTable.h"
#include "common/StringLoader.h"

#include <iterator>

namespace {

// Stored in this order; 0xD9001F stands after 0xD90032 and 0xD90016, 0xD90017, 0xD90020 do not exist.
const Common::StaticStringTable::StringEntry ResourceEntries[] = {
    {0xD90000, L"QuillonModulesPlugin.plugin.QuillonModulesPlugin"},
    {0xD90001, L"QuillonModulesPlugin"},
    {0xD90002, L"QueryTypePropEditor"},
    {0xD90003, L"QuerylistTypePropEditor"},
    {0xD90004, L"FeaturesTypePropEditor"},
    {0xD90005, L"FeaturesnocountsTypePropEditor"},
    {0xD90006, L"FingerprintFeaturesTypePropEditor"},
    {0xD90007, L"CombinationsTypePropEditor"},
    {0xD90008, L"BoundsTypePropEditor"},
    {0xD90009, L"TotalFeaturesTypePropEditor"},
    {0xD9000A, L"CustomDictionaryURLTypePropEditor"},
    {0xD9000B, L"Specify Query"},
    {0xD9000C, L"Query from a Molecule Window"},
    {0xD9000D, L"Query from a file"},
    {0xD9000E, L"QueryTypeDataTransformer"},
    {0xD9000F, L"PharmacophoreModel"},
    {0xD90010, L"Feature"},
    {0xD90011, L"Min"},
    {0xD90012, L"Max"},
    {0xD90013, L"RUVedududuruvavi/dl_select-features.html"},
    {0xD90014, L"Select Features"},
    {0xD90015, L"Feature"},
    {0xD90018, L"RUVedududuruvavi/dl_select-features.html"},
    {0xD90019, L"Select Features"},
    {0xD9001A, L"Cannot find any query models.\nPlease load a model with a query"},
    {0xD9001B, L"Invalid file.\nPlease check the file and try again."},
    {0xD9001C, L"Invalid data.\nPlease check your data and try again."},
    {0xD9001D, L"Could not save data as chm file."},
    {0xD9001E, L"Failed to save %L1 to %L2."},
    {0xD90021, L"Specify Queries"},
    {0xD90022, L"Add 3D Query"},
    {0xD90023, L"Add File Queries"},
    {0xD90024, L"Add List of Queries"},
    {0xD90025, L"Clear List"},
    {0xD90026, L"Queries from a Molecule Window"},
    {0xD90027, L"List of queries from a file"},
    {0xD90028, L"Queries from files"},
    {0xD90029, L"List of queries"},
    {0xD9002A, L"RUVedududuruvavi/dl_specify-querylist.html"},
    {0xD9002B, L"QuerylistTypeDataTransformer"},
    {0xD9002C, L"PharmacophoreModels"},
    {0xD9002D, L"Cannot find any query models.\nPlease load a model with a query"},
    {0xD9002E, L"Invalid file.\nPlease check the file and try again."},
    {0xD9002F, L"Invalid data.\nPlease check your data and try again."},
    {0xD90030, L"Could not save data as chm file."},
    {0xD90031, L"Failed to save %L1 to %L2."},
    {0xD90032, L"%L1-%L2"},
    {0xD9001F, L"Query not defined"},
    {0xD90033, L"&OK"},
    {0xD90034, L"&Cancel"},
    {0xD90035, L"&Apply"},
    {0xD90036, L"&Help"},
    {0xD90037, L"&Insert"},
    {0xD90038, L"&Delete"},
    {0xD90039, L"&Select All"},
    {0xD9003A, L"&Unselect All"},
    {0xD9003B, L"..."},
    {0xD9003C, L"HB_ACCEPTOR"},
    {0xD9003D, L"HB_ACCEPTOR_projection"},
    {0xD9003E, L"HB_ACCEPTOR_lipid"},
    {0xD9003F, L"HB_DONOR"},
    {0xD90040, L"HB_DONOR_projection"},
    {0xD90041, L"HYDROPHOBIC"},
    {0xD90042, L"HYDROPHOBIC_aromatic"},
    {0xD90043, L"HYDROPHOBIC_aliphatic"},
    {0xD90044, L"POS_IONIZABLE"},
    {0xD90045, L"NEG_IONIZABLE"},
    {0xD90046, L"POS_CHARGE"},
    {0xD90047, L"NEG_CHARGE"},
    {0xD90048, L"RING_AROMATIC"},
    {0xD90049, L"RING_AROMATIC_projection"},
    {0xD9004A, L"HBA_HEAVY"},
    {0xD9004B, L"HBA_PROJECTION"},
    {0xD9004C, L"HBD_1"},
    {0xD9004D, L"HBD_HEAVY"},
    {0xD9004E, L"HBD_PROJECTION"},
    {0xD9004F, L"POS_IONIZABLE_1"},
    {0xD90050, L"ZN_BINDER"},
    {0xD90051, L"Query Files, encrypted files (*.chm;*.enc)"},
};

// Registered at library load and unregistered at unload.
const Common::StaticStringTable ResourceTable(ResourceTableNumber, ResourceEntries, std::size(ResourceEntries));

}

// Never reads ResourceEntries directly: the text comes from the StringLoader singleton, so what an
// identifier yields is up to the loader.
std::wstring LoadResourceString(std::uint32_t id)
{
    // The loader is shared by the whole process; this function keeps no state of its own.
    Common::StringLoader& loader = Common::StringLoader::Instance();
    return loader.GetString(id);
}

// QString::fromStdWString reads wchar_t as UTF-16 where it is two bytes wide and as UCS-4 where it
// is four, so the same wide table serves both widths.
QString LoadResourceText(std::uint32_t id)
{
    // The text is converted again on each call; no result is cached.
    return QString::fromStdWString(LoadResourceString(id));
}

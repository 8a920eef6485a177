/*
 * Describes the fingerprint family to the shared FeatureTableDialog: one name column over the
 * fingerprint built-in names plus custom dictionary names, with no select-all buttons. Each entry
 * of the value text is a name as it stands, and Family() builds the description once, on first
 * use.
 */
#include "features/FingerprintFeaturesTypeDialog.h"

#include "features/FeatureNames.h"
#include "parameters/ParameterFamily.h"

namespace {

// The whole entry is the name; an entry with further words names no row.
bool ReadWholeEntry(const std::wstring& text, FeatureEntry& entry)
{
    // The text is not split: "CUSTOM_X 1" stays one name, which matches no row, and an empty entry
    // is accepted as an empty name.
    entry.name = text;
    return true;
}

FeatureFamily FingerprintFamily()
{
    FeatureFamily family;
    family.typeName = ParameterFamily::FingerprintFeatures;
    family.title = ResourceId::FeaturesTitle;
    family.helpTopic = ResourceId::FeaturesHelpTopic;
    family.builtInNames = FingerprintFeatureNameIds();
    // The other two families keep any feature name from the dictionary; this one keeps only names
    // that IsCustomFeatureName accepts.
    family.keepsDictionaryName = IsCustomFeatureName;
    family.columns = {NameColumn(ResourceId::FeaturesNameColumn)};
    family.hasSelectAllButtons = false;
    family.readEntry = ReadWholeEntry;
    // RowName is used directly, so a row's text is written without the narrow and wide conversion
    // the other families apply.
    family.rowEntry = FeatureTableDialog::RowName;
    return family;
}

}

FingerprintFeaturesTypeDialog::FingerprintFeaturesTypeDialog(QWidget* parent, const ParameterType& type, QString value,
                                                             std::vector<Vesk::ParameterData> supporterData)
    : FeatureTableDialog(Family(), parent, type, value, supporterData)
{
}

FingerprintFeaturesTypeDialog::~FingerprintFeaturesTypeDialog() = default;

const FeatureFamily& FingerprintFeaturesTypeDialog::Family()
{
    static const FeatureFamily family = FingerprintFamily();
    return family;
}

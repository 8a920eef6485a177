/*
 * Describes the uncounted feature family to the shared FeatureTableDialog: one name column over
 * the counted family's built-in names, select-all buttons, and entries read and written as bare
 * names. Family() builds the description once, on first use, and each dialog's constructor passes
 * it to the base.
 */
#include "features/FeaturesnocountsTypeDialog.h"

#include "common/TextConversion.h"
#include "features/FeatureNames.h"
#include "parameters/ParameterFamily.h"


namespace {

// The first word names the feature; counts or other words after it are ignored.
bool ReadNameEntry(const std::wstring& text, FeatureEntry& entry)
{
    // For "HB_ACCEPTOR 0 5" the entry is HB_ACCEPTOR, so a counted value loads here with its
    // counts dropped; an entry that splits into no pieces is refused.
    const std::vector<std::wstring> pieces = FeatureTableDialog::SplitText(text, L' ');
    if (pieces.empty())
        return false;
    entry.name = pieces.front();
    return true;
}

std::wstring NameEntry(const InMemoryDataProvider& provider, int row)
{
    // The row name takes the same narrow-then-wide conversion that the counted family applies to
    // its names.
    return Common::ToWString(Common::ToSString(FeatureTableDialog::RowName(provider, row)));
}

FeatureFamily UncountedFamily()
{
    FeatureFamily family;
    family.typeName = ParameterFamily::FeaturesNoCounts;
    family.title = ResourceId::NoCountsTitle;
    family.helpTopic = ResourceId::NoCountsHelpTopic;
    // Same built-in names and dictionary filter as the counted family, so both dialogs offer the
    // same rows.
    family.builtInNames = CountedFeatureNameIds();
    family.keepsDictionaryName = IsAnyFeatureName;
    family.columns = {NameColumn(ResourceId::NoCountsNameColumn)};
    family.hasSelectAllButtons = true;
    family.readEntry = ReadNameEntry;
    // No fitEditedRow is set, since there are no count cells to hold to limits.
    family.rowEntry = NameEntry;
    return family;
}

}

FeaturesnocountsTypeDialog::FeaturesnocountsTypeDialog(QWidget* parent, const ParameterType& type, QString value,
                                                       std::vector<Vesk::ParameterData> supporterData)
    : FeatureTableDialog(Family(), parent, type, value, supporterData)
{
}

FeaturesnocountsTypeDialog::~FeaturesnocountsTypeDialog() = default;

const FeatureFamily& FeaturesnocountsTypeDialog::Family()
{
    // A function-local static is built once, on the first call, and shared by every dialog of this
    // family.
    static const FeatureFamily family = UncountedFamily();
    return family;
}

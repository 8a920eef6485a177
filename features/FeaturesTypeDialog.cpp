#include "features/FeaturesTypeDialog.h"

#include "common/TextConversion.h"
#include "features/FeatureNames.h"
#include "parameters/ParameterFamily.h"
#include "table/InMemoryDataProvider.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

const int LowestMinimum = 0;
const int LowestMaximum = 1;
const int HighestCount = 5;

// QString::toInt: text that is not a base-10 integer counts as 0.
int ToInt(const std::wstring& text)
{
    return QString::fromStdWString(text).toInt(nullptr, 10);
}

// The leading decimal integer of text, as atoi reads it, saturated to the int range.
int LeadingInteger(const std::string& text)
{
    const long long number = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(number, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// "name", "name min" or "name min max"; missing counts are 0 and 5, further words are ignored.
bool ReadEntryWithCounts(const std::wstring& text, FeatureEntry& entry)
{
    std::vector<std::wstring> pieces = FeatureTableDialog::SplitText(text, L' ');
    if (pieces.empty())
        return false;
    if (pieces.size() == 1)
        pieces.push_back(L"0");
    if (pieces.size() == 2)
        pieces.push_back(L"5");
    const int minimum = std::clamp(ToInt(pieces[1]), LowestMinimum, HighestCount);
    const int maximum = std::clamp(std::max(ToInt(pieces[2]), minimum), LowestMaximum, HighestCount);
    entry.name = pieces[0];
    entry.cells = {minimum, maximum};
    return true;
}

// The row's counts as the cells show them, corrected to the limits; counts within the limits keep their text.
std::wstring EntryWithCounts(const InMemoryDataProvider& provider, int row)
{
    const std::wstring name = Common::ToWString(Common::ToSString(provider.GetCellInfoText(row, 0)));
    std::string minimumText = Common::ToSString(provider.GetCellInfoText(row, 1));
    if (minimumText.empty())
        minimumText = "0";
    const int minimum = LeadingInteger(minimumText);
    if (minimum < LowestMinimum)
        minimumText = std::to_string(LowestMinimum);
    else if (minimum > HighestCount)
        minimumText = std::to_string(HighestCount);

    std::string maximumText = Common::ToSString(provider.GetCellInfoText(row, 2));
    if (maximumText.empty())
        maximumText = "5";
    int maximum = LeadingInteger(maximumText);
    if (maximum < minimum) {
        maximumText = minimumText;
        maximum = minimum;
    }
    if (maximum < LowestMaximum)
        maximumText = std::to_string(LowestMaximum);
    else if (maximum > HighestCount)
        maximumText = std::to_string(HighestCount);
    return name + L' ' + Common::ToWString(minimumText) + L' ' + Common::ToWString(maximumText);
}

int CountIn(const InMemoryDataProvider& provider, int row, int column, int empty)
{
    const std::string text = Common::ToSString(provider.GetCellInfoText(row, column));
    return text.empty() ? empty : LeadingInteger(text);
}

// The edited count is held to its limits and the other count follows it, so the maximum is never below the
// minimum: what the cells show is then exactly what EntryWithCounts writes.
void FitEditedCounts(InMemoryDataProvider& provider, int row, int column)
{
    int minimum = std::clamp(CountIn(provider, row, 1, LowestMinimum), LowestMinimum, HighestCount);
    int maximum = std::clamp(CountIn(provider, row, 2, HighestCount), LowestMaximum, HighestCount);
    if (minimum > maximum) {
        if (column == 1)
            maximum = minimum;
        else
            minimum = maximum;
    }
    if (CountIn(provider, row, 1, -1) != minimum)
        provider.SetCellData(row, 1, minimum);
    if (CountIn(provider, row, 2, -1) != maximum)
        provider.SetCellData(row, 2, maximum);
}

FeatureFamily CountedFamily()
{
    FeatureFamily family;
    family.typeName = ParameterFamily::Features;
    family.title = ResourceId::FeaturesTitle;
    family.helpTopic = ResourceId::FeaturesHelpTopic;
    family.builtInNames = CountedFeatureNameIds();
    family.keepsDictionaryName = IsAnyFeatureName;
    family.columns = {NameColumn(ResourceId::FeaturesNameColumn),
                      CountColumn(ResourceId::FeaturesMinimumColumn, LowestMinimum),
                      CountColumn(ResourceId::FeaturesMaximumColumn, HighestCount)};
    family.hasSelectAllButtons = true;
    family.readEntry = ReadEntryWithCounts;
    family.rowEntry = EntryWithCounts;
    family.fitEditedRow = FitEditedCounts;
    return family;
}

}

FeaturesTypeDialog::FeaturesTypeDialog(QWidget* parent, const ParameterType& type, QString value,
                                       std::vector<Vesk::ParameterData> supporterData)
    : FeatureTableDialog(Family(), parent, type, value, supporterData)
{
}

FeaturesTypeDialog::~FeaturesTypeDialog() = default;

const FeatureFamily& FeaturesTypeDialog::Family()
{
    static const FeatureFamily family = CountedFamily();
    return family;
}

#include "features/FeaturesnocountsTypeDialog.h"

#include "common/TextConversion.h"
#include "features/FeatureNames.h"

#include <QPushButton>

namespace {

// The first word names the feature; counts or other words after it are ignored.
bool ReadNameEntry(const std::wstring& text, FeatureDialogKind::Entry& entry)
{
    const std::vector<std::wstring> pieces = FeatureTableDialog::SplitText(text, L' ');
    if (pieces.empty())
        return false;
    entry.name = pieces.front();
    return true;
}

std::wstring NameEntry(const InMemoryDataProvider& provider, int row)
{
    return Common::ToWString(Common::ToSString(FeatureTableDialog::RowName(provider, row)));
}

const FeatureDialogKind& UncountedKind()
{
    static const FeatureDialogKind kind{
        ResourceId::NoCountsHelpTopic,
        ResourceId::NoCountsTitle,
        CountedFeatureNameIds(),
        IsAnyFeatureName,
        {{ResourceId::NoCountsNameColumn, typeid(std::wstring), {}}},
        true,
        ReadNameEntry,
        NameEntry,
    };
    return kind;
}

}

FeaturesnocountsTypeDialog::FeaturesnocountsTypeDialog(QWidget* parent, const ParameterType& type, QString value,
                                                       std::vector<Vesk::ParameterData> supporterData)
    : FeatureTableDialog(UncountedKind(), parent, type, value, supporterData)
{
    connect(GetButton(OkButton), &QPushButton::clicked, this, &FeaturesnocountsTypeDialog::OnOK);
    connect(GetButton(CancelButton), &QPushButton::clicked, this, &FeaturesnocountsTypeDialog::OnCancel);
    connect(GetButton(SelectAllButton), &QPushButton::clicked, this, &FeaturesnocountsTypeDialog::OnSelectAll);
    connect(GetButton(UnselectAllButton), &QPushButton::clicked, this, &FeaturesnocountsTypeDialog::OnUnselectAll);
    ConnectGuarded(GetButton(HelpButton), &FeaturesnocountsTypeDialog::OnHelp);
}

FeaturesnocountsTypeDialog::~FeaturesnocountsTypeDialog() = default;

void FeaturesnocountsTypeDialog::OnOK()
{
    CloseWithValue();
}

void FeaturesnocountsTypeDialog::OnCancel()
{
    CloseCancelled();
}

void FeaturesnocountsTypeDialog::OnSelectAll()
{
    SetAllRowsSelected(true);
}

void FeaturesnocountsTypeDialog::OnUnselectAll()
{
    SetAllRowsSelected(false);
}

void FeaturesnocountsTypeDialog::OnHelp()
{
    ShowHelp();
}

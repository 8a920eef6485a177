#include "features/FingerprintFeaturesTypeDialog.h"

#include "features/FeatureNames.h"

#include <QPushButton>

namespace {

// The whole entry is the name; an entry with further words names no row.
bool ReadWholeEntry(const std::wstring& text, FeatureDialogKind::Entry& entry)
{
    entry.name = text;
    return true;
}

const FeatureDialogKind& FingerprintKind()
{
    static const FeatureDialogKind kind{
        ResourceId::FeaturesHelpTopic,
        ResourceId::FeaturesTitle,
        FingerprintFeatureNameIds(),
        IsCustomFeatureName,
        {{ResourceId::FeaturesNameColumn, typeid(std::wstring), {}}},
        false,
        ReadWholeEntry,
        FeatureTableDialog::RowName,
    };
    return kind;
}

}

FingerprintFeaturesTypeDialog::FingerprintFeaturesTypeDialog(QWidget* parent, const ParameterType& type,
                                                             QString value,
                                                             std::vector<Vesk::ParameterData> supporterData)
    : FeatureTableDialog(FingerprintKind(), parent, type, value, supporterData)
{
    connect(GetButton(OkButton), &QPushButton::clicked, this, &FingerprintFeaturesTypeDialog::OnOK);
    connect(GetButton(CancelButton), &QPushButton::clicked, this, &FingerprintFeaturesTypeDialog::OnCancel);
    ConnectGuarded(GetButton(HelpButton), &FingerprintFeaturesTypeDialog::OnHelp);
}

FingerprintFeaturesTypeDialog::~FingerprintFeaturesTypeDialog() = default;

void FingerprintFeaturesTypeDialog::OnOK()
{
    CloseWithValue();
}

void FingerprintFeaturesTypeDialog::OnCancel()
{
    CloseCancelled();
}

void FingerprintFeaturesTypeDialog::OnHelp()
{
    ShowHelp();
}

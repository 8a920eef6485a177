#pragma once

#include "features/FeatureTableDialog.h"

// The dialog of "FingerprintfeaturesType" parameters: the fingerprint features and the dictionary's custom
// features CUSTOM_X, CUSTOM_Y and CUSTOM_Z. Its value text is the selected names joined by ","; a read entry must
// be a whole name.
class FingerprintFeaturesTypeDialog : public FeatureTableDialog
{
    Q_OBJECT

public:
    FingerprintFeaturesTypeDialog(QWidget* parent, const ParameterType& type, QString value,
                                  std::vector<Vesk::ParameterData> supporterData);
    ~FingerprintFeaturesTypeDialog() override;

    static const FeatureFamily& Family();
};

#pragma once

#include "features/FeatureTableDialog.h"

// The dialog of "FeaturesType" parameters: features with a minimum and a maximum count. Its value text is
// "name min max" entries joined by ",", for example "HB_ACCEPTOR 0 5,HYDROPHOBIC 1 3"; counts are kept to
// 0..5 for the minimum and 1..5, not below the minimum, for the maximum.
class FeaturesTypeDialog : public FeatureTableDialog
{
    Q_OBJECT

public:
    FeaturesTypeDialog(QWidget* parent, const ParameterType& type, QString value,
                       std::vector<Vesk::ParameterData> supporterData);
    ~FeaturesTypeDialog() override;

    static const FeatureFamily& Family();
};

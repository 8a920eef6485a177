#pragma once

#include "features/FeatureTableDialog.h"

// The dialog of "FeaturesnocountsType" parameters: the feature names of the counted dialog without counts. Its
// value text is the selected names joined by ","; words after a name in a read entry are ignored.
class FeaturesnocountsTypeDialog : public FeatureTableDialog
{
    Q_OBJECT

public:
    FeaturesnocountsTypeDialog(QWidget* parent, const ParameterType& type, QString value,
                               std::vector<Vesk::ParameterData> supporterData);
    ~FeaturesnocountsTypeDialog() override;

    static const FeatureFamily& Family();
};

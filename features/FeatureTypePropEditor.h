#pragma once

#include "features/FeaturesTypeDialog.h"
#include "features/FeaturesnocountsTypeDialog.h"
#include "features/FingerprintFeaturesTypeDialog.h"
#include "parameters/ParameterDialogEditLine.h"
#include "parameters/ParameterDialogPropertyEditor.h"
#include "support/TypeNameMatch.h"

#include <boost/make_shared.hpp>

#include <memory>

// The grid editor of one feature family: an edit line showing the value that opens the family's Dialog on it.
// Dialog is a FeatureTableDialog with a static Family().
template <class Dialog>
class FeatureTypePropEditor : public ParameterDialogPropertyEditor
{
public:
    FeatureTypePropEditor() = default;
    FeatureTypePropEditor(const ParameterType& type, const QVariant& value)
        : ParameterDialogPropertyEditor(type, value)
    {
    }
    ~FeatureTypePropEditor() override = default;

    bool SupportsParameterType(const ParameterType& type) override
    {
        return MatchesTypeName(type, {Dialog::Family().typeName});
    }

    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override
    {
        value.clear();
        secondText = value;
        return true;
    }

    // Any failure while the line and its dialog are built (such as an unreadable feature dictionary) gives no
    // widget, and no widget is left behind in parent.
    QWidget* CreateEditor(QWidget* parent, const QObject*, const char*, const QStyleOptionViewItem& option) override
    {
        try {
            const QString value = GetValue().toString();
            auto line = std::make_unique<ParameterDialogEditLine>(parent, option, value, true);
            line->SetDialog(boost::make_shared<Dialog>(line.get(), GetParameterType(), value, GetSupporterData()));
            return line.release();
        } catch (...) {
            return nullptr;
        }
    }

    // Lets the dialog's exceptions pass. The caller shares ownership of the dialog.
    boost::shared_ptr<ParameterDialog> CreateParameterDialog(Orra::IApplication*, QWidget* parent,
                                                             const ParameterType& type, const QString& value,
                                                             const std::vector<Vesk::ParameterData>& supporterData,
                                                             const std::wstring&, const std::wstring&) override
    {
        return boost::make_shared<Dialog>(parent, type, value, supporterData);
    }
};

using FeaturesTypePropEditor = FeatureTypePropEditor<FeaturesTypeDialog>;
using FeaturesnocountsTypePropEditor = FeatureTypePropEditor<FeaturesnocountsTypeDialog>;
using FingerprintFeaturesTypePropEditor = FeatureTypePropEditor<FingerprintFeaturesTypeDialog>;

#pragma once

#include "parameters/ParameterDialogPropertyEditor.h"

// Edits "FeaturesType" parameters in the grid: an edit line that opens a FeaturesTypeDialog.
class FeaturesTypePropEditor : public ParameterDialogPropertyEditor
{
public:
    FeaturesTypePropEditor();
    FeaturesTypePropEditor(const ParameterType& type, const QVariant& value);
    ~FeaturesTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
    // No widget when the dialog cannot be built; nothing is thrown.
    QWidget* CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                          const QStyleOptionViewItem& option) override;
    // Lets the dialog's exceptions pass.
    boost::shared_ptr<ParameterDialog> CreateParameterDialog(Orra::IApplication* application, QWidget* parent,
                                                             const ParameterType& type, const QString& value,
                                                             const std::vector<Vesk::ParameterData>& supporterData,
                                                             const std::wstring& title,
                                                             const std::wstring& helpTopic) override;
};

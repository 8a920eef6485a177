#pragma once

#include "parameters/ParameterDialogPropertyEditor.h"

// The editor of "QuerylistType" parameters: an edit line that opens a QuerylistTypeDialog on the value.
class QuerylistTypePropEditor : public ParameterDialogPropertyEditor
{
public:
    QuerylistTypePropEditor();
    QuerylistTypePropEditor(const ParameterType& type, const QVariant& value);
    ~QuerylistTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
    // The edit line shares ownership of its dialog.
    QWidget* CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                          const QStyleOptionViewItem& option) override;
    // The caller shares ownership of the dialog.
    boost::shared_ptr<ParameterDialog> CreateParameterDialog(Orra::IApplication* application, QWidget* parent,
                                                             const ParameterType& type, const QString& value,
                                                             const std::vector<Vesk::ParameterData>& supporterData,
                                                             const std::wstring& title,
                                                             const std::wstring& helpTopic) override;
    // Always the empty list.
    bool ResolveValue(const std::wstring& current, std::wstring& secondText, std::wstring& value) override;
};

#pragma once

#include "parameters/PEList.h"

// Features of the supporter query: every feature of a query file to tick, or the features selected in the query's
// molecule window as one choice.
class SelectedQueryTypePropEditor : public PEList
{
public:
    SelectedQueryTypePropEditor();
    SelectedQueryTypePropEditor(const ParameterType& type, const QVariant& value);
    ~SelectedQueryTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
    QWidget* CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                          const QStyleOptionViewItem& option) override;

private:
    QStringList WindowSelectionChoices(const Vesk::ParameterData* record) const;
};

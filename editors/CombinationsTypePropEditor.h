#pragma once

#include "editors/TextFieldPropEditor.h"

// The number of feature combinations the supporter query allows between the minimum and maximum bounds
// (supporter records 1 and 2), recomputed whenever it is asked for; read-only. The value holds a double.
class CombinationsTypePropEditor : public TextFieldPropEditor
{
public:
    CombinationsTypePropEditor();
    CombinationsTypePropEditor(const ParameterType& type, const QVariant& value);
    ~CombinationsTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    // A whole count is written as plain digits up to 15 of them, not in exponent form.
    QString ToString() const override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
    QWidget* CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                          const QStyleOptionViewItem& option) override;

private:
    double CombinationCount() const;
};

#pragma once

#include "parameters/PEList.h"

// Chooses one pharmacophore database among those the protocol server lists. Every opening of the cell and every
// ResolveValue runs the server protocol anew and replaces the process-wide database list that the cell shows.
class PharmdbTypePropEditor : public PEList
{
public:
    PharmdbTypePropEditor();
    PharmdbTypePropEditor(const ParameterType& type, const QVariant& value);
    ~PharmdbTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
    // Null when anything fails while the list is fetched or the widget is built.
    QWidget* CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                          const QStyleOptionViewItem& option) override;
    // value: current when the server lists it, else the first database listed, else empty.
    bool ResolveValue(const std::wstring& current, std::wstring& secondText, std::wstring& value) override;
};

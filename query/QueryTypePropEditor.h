#pragma once

#include "parameters/PEList.h"

class QComboBox;
class QListWidget;

// The editor of "QueryType" (one query, a drop-down) and "QueriesType" (several, a check list) parameters. The
// choices are the queries open in molecule windows, the entries of the current value and "Browse...", which
// adds query files chosen in a file dialog. Each choice carries a data text (GetItems): the window query's data,
// "THISISAFILE" for an existing query file, or the null text; the chosen one becomes the selection data.
class QueryTypePropEditor : public PEList
{
public:
    QueryTypePropEditor();
    QueryTypePropEditor(const ParameterType& type, const QVariant& value);
    ~QueryTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    // The data texts of the choices, not the choices themselves.
    const QStringList& GetItems() const override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
    QWidget* CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                          const QStyleOptionViewItem& option) override;
    void UpdateValue(QWidget* editor) override;
    // Auto-fill: the first window query when the parameter is filled automatically, else empty texts.
    bool ResolveValue(const std::wstring& current, std::wstring& secondText, std::wstring& value) override;
    virtual void SetItemData(const QStringList& itemData);

private:
    bool TakeComboChoice(QComboBox* combo);
    void TakeListChoice(QListWidget* list);
    void AddFileRows(QListWidget* list, const QStringList& files);

    QStringList m_itemData;
};

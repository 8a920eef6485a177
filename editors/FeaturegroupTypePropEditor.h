#pragma once

#include "parameters/PEList.h"

// A feature group of the supporter query: one of the named collections of a window query, or several feature
// entries of a query file.
class FeaturegroupTypePropEditor : public PEList
{
public:
    FeaturegroupTypePropEditor();
    FeaturegroupTypePropEditor(const ParameterType& type, const QVariant& value);
    ~FeaturegroupTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    // Keeps a value that names one of the groups; clears any other.
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
    QWidget* CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                          const QStyleOptionViewItem& option) override;

private:
    // A blank entry and the labels of the window query's named collections; empty when the query is a file or
    // not found. Sets the error text "Query not defined" unless there is exactly one supporter record.
    QStringList BuildFeatureGroupList();
};

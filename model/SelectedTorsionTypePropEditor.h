#pragma once

#include "parameters/PEList.h"

class Molecule;

// Fixed torsions: the bonds selected in the window of the supporter structure, offered as one torsion text.
class SelectedTorsionTypePropEditor : public PEList
{
public:
    SelectedTorsionTypePropEditor();
    SelectedTorsionTypePropEditor(const ParameterType& type, const QVariant& value);
    ~SelectedTorsionTypePropEditor() override;

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
    QWidget* CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                          const QStyleOptionViewItem& option) override;

    // One "first-second" pair of atom numbers per selected bond, joined by "_". An atom's number is its 1-based
    // position among the molecule's atoms, found by label (the last atom of a label wins, an unknown label is 0).
    static QString BuildTorsionText(Molecule& molecule);
};

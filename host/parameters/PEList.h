#pragma once

#include "parameters/PropertyEditorBase.h"

class QComboBox;
class QListWidget;

// A list-style editor. Its cell widget shows the choice list (SetItems): a drop-down QComboBox when multi-select
// is off, a QListWidget when it is on. Choice i carries entry i of GetItems() as its Qt::UserRole data.
//
// Values: a single choice is stored as its text; so is the text of a QLineEdit that a derived editor uses as its
// cell widget. Several checked (or, for SelectionList, selected) rows are joined with "," in row order, skipping
// hidden rows and rows that cannot be checked, and stored as one QString.
class ORRAHOST_EXPORT PEList : public PropertyEditorBase
{
public:
    enum MultiSelectListType { CheckList, SelectionList };

    PEList();
    // removeInvalidCurrentValue: see SetRemoveInvalidCurrentValue.
    PEList(const ParameterType& type, const QVariant& value, bool removeInvalidCurrentValue);

    QWidget* CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                          const QStyleOptionViewItem& option) override;
    void UpdateEditorContents(QWidget* editor) override;
    void UpdateValue(QWidget* editor) override;

    virtual const ParameterType& GetParameterType() const;
    virtual void SetMultiSelectListType(MultiSelectListType type);
    // When set, a multi-select list keeps its previous value instead of taking an empty selection.
    virtual void SetMultiItemsNeeded(bool needed);
    // When set, opening the cell clears a single-select value that is not one of the choices.
    virtual void SetRemoveInvalidCurrentValue(bool remove);

    // True when the cell widget is a list of several choosable rows.
    bool IsMultiSelectList() const;

private:
    QComboBox* CreateComboBox(QWidget* parent, const QObject* receiver, const char* member);
    QListWidget* CreateListWidget(QWidget* parent, const QObject* receiver, const char* member);
    void ShowValue(QComboBox* combo);
    void ShowValue(QListWidget* list) const;
    QString JoinChosenRows(const QListWidget* list) const;

    MultiSelectListType m_listType = CheckList;
    bool m_multiItemsNeeded = false;
    bool m_removeInvalidCurrentValue = false;
};

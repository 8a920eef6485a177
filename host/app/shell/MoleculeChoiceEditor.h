#pragma once

#include "app/protocol/ChoiceOnlyEditor.h"

#include "parameters/PEList.h"

class HostApplication;
class QComboBox;

// orra-host's own editor of the parameters that name a molecule ("StructureType", "LigandsType"): a drop-down of
// the molecules of the open molecule documents, by the names lookups use (the title, or the document name and
// record number of an untitled record; a title shared by several records once, meaning its first record), then
// "Open File…", which opens molecule files as documents and chooses the first molecule of the first one.
class MoleculeChoiceEditor : public PEList, public ChoiceOnlyEditor
{
public:
    static const QString OpenFileChoice;
    // Documents of more molecules offer their first ones only; a drop-down of a whole library would not open.
    static constexpr int MostChoicesPerDocument = 1000;

    MoleculeChoiceEditor();
    MoleculeChoiceEditor(const ParameterType& type, const QVariant& value);
    ~MoleculeChoiceEditor() override;

    // The application whose documents the editors offer and in whose main window "Open File…" opens files; null
    // while there is none (the editors then offer no molecules).
    static void SetApplication(HostApplication* application);
    static HostApplication* GetApplication();
    // The names offered, in window order.
    static QStringList MoleculeNames(HostApplication& application);

    bool SupportsParameterType(const ParameterType& type) override;
    bool GetDefaultValue(std::wstring& value, std::wstring& secondText) override;
    QWidget* CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                          const QStyleOptionViewItem& option) override;
    void UpdateValue(QWidget* editor) override;
    QString AcceptedForm() const override;

private:
    // Opens the files the user chooses and shows their first molecule; the value as it was when none is opened.
    void OpenFile(QComboBox& combo);
};

#pragma once

#include "support/PluginDialog.h"

class QComboBox;
class QPushButton;
class QTextEdit;

// The dialog in which the user composes a list of queries, one per line: the query chosen from the molecule
// windows, query files, or typed names. OK cleans the list and joins it with "," into the value text.
class QuerylistTypeDialog : public PluginDialog
{
    Q_OBJECT

public:
    QuerylistTypeDialog(QWidget* parent, const ParameterType& type, QString value,
                        const std::vector<Vesk::ParameterData>& supporterData);
    ~QuerylistTypeDialog() override;

    // Lists the window queries again; the value text is not read here.
    bool LoadValue(std::wstring value) override;
    // The list as OK cleans and joins it.
    QString ComposeValue() const override;

public slots:
    void OnClear();
    void OnOK() override;
    void OnAdd3DButtonPressed();
    void OnAddFileButtonPressed();

private:
    void FillQueryList(const std::wstring& value);
    void LayOut();
    void ListWindowQueries();

    QComboBox* m_queryChoice = nullptr;
    QPushButton* m_addWindowQueryButton = nullptr;
    QPushButton* m_addFileButton = nullptr;
    QTextEdit* m_queryList = nullptr;
    QPushButton* m_clearButton = nullptr;
    StandardButtons m_buttons;
};

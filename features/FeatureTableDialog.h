#pragma once

#include "features/FeatureFamily.h"
#include "support/PluginDialog.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

class QPushButton;
class TableView;

// The feature dialogs: a table of feature names with check boxes (plus, for some families, count columns) beside a
// column of buttons. The rows are the family's built-in names followed by the default dictionary's names; the
// family supplies every difference. OK stores the composed value text, Cancel sets the cancelled flag.
class FeatureTableDialog : public PluginDialog
{
    Q_OBJECT

public:
    ~FeatureTableDialog() override;

    // Shows exactly the value text: every row is unticked with its initial counts, then the rows it names are
    // selected and their other cells set.
    bool LoadValue(std::wstring value) override;
    // The entries of the selected rows in table order, joined by ",".
    std::wstring BuildValue() const;
    QString ComposeValue() const override;

    // The non-empty pieces of text between separators, in order.
    static std::vector<std::wstring> SplitText(const std::wstring& text, wchar_t separator);
    // The feature name of a row.
    static std::wstring RowName(const InMemoryDataProvider& provider, int row);

public slots:
    void OnOK() override;
    // Only families with the select-all buttons have them to click.
    void OnSelectAll();
    void OnUnselectAll();

protected:
    // Reads the feature dictionary; its exceptions leave the constructor.
    FeatureTableDialog(const FeatureFamily& family, QWidget* parent, const ParameterType& type, QString value,
                       const std::vector<Vesk::ParameterData>& supporterData);

    // Only Enter and Return reach QDialog's handling (which presses OK); every other key is swallowed, so Escape
    // does not close the dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetUpTable(const std::vector<std::wstring>& featureNames);
    void SetUpView();
    void SetUpButtons();
    void SetAllRowsSelected(bool selected);
    int RowCount() const;
    void ResetRow(int row);
    void SelectRow(int row, const FeatureEntry& entry);

    const FeatureFamily& m_family;
    boost::shared_ptr<InMemoryDataProvider> m_provider;
    TableView* m_view = nullptr;
};

#pragma once

#include "features/FeatureDialogKind.h"
#include "parameters/ParameterDialog.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

class QGridLayout;
class QPushButton;
class QVBoxLayout;
class TableView;

// The feature dialogs' common part: a table of feature names with check boxes (plus, for some dialogs, count
// columns) beside a column of buttons. The rows are the built-in names followed by the default dictionary's
// names; the dialog's kind supplies the differences. The dialogs end through close(): OK stores the composed
// value text, Cancel sets the cancelled flag.
class FeatureTableDialog : public ParameterDialog
{
    Q_OBJECT

public:
    ~FeatureTableDialog() override;

    // Shows exactly the value text: every row is unticked with its initial counts, then the rows it names are
    // selected and their other cells set.
    bool LoadValue(std::wstring value) override;
    // The entries of the selected rows in table order, joined by ",".
    std::wstring BuildValue() const;

    // The non-empty pieces of text between separators, in order.
    static std::vector<std::wstring> SplitText(const std::wstring& text, wchar_t separator);
    // The feature name of a row.
    static std::wstring RowName(const InMemoryDataProvider& provider, int row);

protected:
    enum Button { OkButton, CancelButton, HelpButton, SelectAllButton, UnselectAllButton };

    // Reads the feature dictionary; its exceptions leave the constructor.
    FeatureTableDialog(const FeatureDialogKind& kind, QWidget* parent, const ParameterType& type, QString value,
                       const std::vector<Vesk::ParameterData>& supporterData);

    // Only Enter and Return reach QDialog's handling (which presses OK); every other key is swallowed, so Escape
    // does not close the dialog.
    void keyPressEvent(QKeyEvent* event) override;

    // Null for a button that the dialog's kind does not have.
    QPushButton* GetButton(Button button) const;
    void CloseWithValue();
    void CloseCancelled();
    void SetAllRowsSelected(bool selected);
    void ShowHelp() const;

private:
    void LoadFeatureNames();
    void SetUpTable();
    void SetUpView();
    void SetUpWindow();
    int RowCount() const;
    void ResetRow(int row);
    void SelectRow(int row, const FeatureDialogKind::Entry& entry);

    const FeatureDialogKind& m_kind;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    QPushButton* m_selectAllButton = nullptr;
    QPushButton* m_unselectAllButton = nullptr;
    QVBoxLayout* m_buttonColumn = nullptr;
    QGridLayout* m_grid = nullptr;
    boost::shared_ptr<InMemoryDataProvider> m_provider;
    boost::shared_ptr<TableView> m_view;
    std::vector<std::wstring> m_featureNames;
};

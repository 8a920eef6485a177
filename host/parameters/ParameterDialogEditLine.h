#pragma once

#include "OrraHostExport.h"

#include <QWidget>

#include <boost/shared_ptr.hpp>

class ParameterDialog;
class QLineEdit;
class QStyleOptionViewItem;
class QToolButton;

// The cell widget of a dialog-backed editor: a line showing the value text and a "..." button that opens the
// attached dialog. When the dialog closes without being cancelled and with a value text other than the line's, that
// text becomes the line's text and valueCommitted is emitted. A dialog that fails to open or to carry out a button's work is reported through
// failed; the line keeps its text. F4 or Alt+Down opens the dialog from the keyboard, as they open a drop-down list.
class ORRAHOST_EXPORT ParameterDialogEditLine : public QWidget
{
    Q_OBJECT

public:
    // readOnly true: the value changes only through the dialog; false: the user may also type it.
    ParameterDialogEditLine(QWidget* parent, const QStyleOptionViewItem& option, QString text, bool readOnly);
    ~ParameterDialogEditLine() override;

    // The line shares ownership of the dialog.
    void SetDialog(boost::shared_ptr<ParameterDialog> dialog);
    boost::shared_ptr<ParameterDialog> GetDialog() const;

    QString GetText() const;
    void SetText(const QString& text);
    QLineEdit* LineEdit() const;
    QToolButton* Button() const;

public slots:
    // Hands the current text to the dialog and shows it window-modal; returns at once.
    void OpenDialog();

signals:
    void valueCommitted(const QString& value);
    // The dialog closed, not cancelled, with the line's own text: nothing to commit, but the edit is over.
    void closedWithoutChange();
    void failed(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void TakeDialogValue();

private:
    QLineEdit* m_line;
    QToolButton* m_button;
    boost::shared_ptr<ParameterDialog> m_dialog;
};

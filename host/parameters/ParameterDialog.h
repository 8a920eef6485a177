#pragma once

#include "parameters/ParameterData.h"
#include "parameters/ParameterType.h"
#include "widgets/CommonDialog.h"

#include <QAbstractButton>

#include <functional>
#include <vector>

// The base of every value dialog: it holds the value text and a cancelled flag. Each time the dialog is about
// to be shown it clears the cancelled flag and calls LoadValue with the current value text.
//
// The dialog belongs to whoever holds it (a shared pointer): a parent widget only places it, and one that is
// destroyed first lets go of it instead of deleting it.
class ORRAHOST_EXPORT ParameterDialog : public CommonDialog
{
    Q_OBJECT

public:
    ParameterDialog(const std::wstring& helpTopic, const std::wstring& title, QWidget* parent,
                    const ParameterType& type, QString value, const std::vector<Vesk::ParameterData>& supporterData);
    ~ParameterDialog() override;

    virtual void SetValue(const QString& value);
    virtual QString GetValue() const;
    // Fills the dialog from a value text.
    virtual bool LoadValue(std::wstring value) = 0;
    // The value text OK would store if pressed now. A dialog that composes no text of its own keeps the current
    // one.
    virtual QString ComposeValue() const;

    bool IsCancelled() const;
    const ParameterType& GetParameterType() const;
    const std::vector<Vesk::ParameterData>& GetSupporterData() const;

    // A LoadValue that fails keeps the dialog hidden and is announced through failed().
    void setVisible(bool visible) override;

    // Runs an operation of the dialog; an exception leaving it is announced through failed() instead of reaching
    // the event loop. False when it failed.
    bool RunGuarded(const std::function<void()>& operation);

signals:
    // An operation run on the user's behalf failed with this message; the dialog is left as it was.
    void failed(const QString& message);

protected:
    // Clicking the button runs the dialog's slot through RunGuarded.
    template <class Dialog>
    void ConnectGuarded(QAbstractButton* button, void (Dialog::*slot)())
    {
        auto* dialog = static_cast<Dialog*>(this);
        connect(button, &QAbstractButton::clicked, this,
                [this, dialog, slot] { RunGuarded([dialog, slot] { (dialog->*slot)(); }); });
    }
    // Escape cancels, as the Cancel button does; a dialog that handles keys itself decides whether Escape reaches
    // this.
    void keyPressEvent(QKeyEvent* event) override;

    QString m_value;
    bool m_cancelled = false;

private:
    void ReleaseFromParent();

    ParameterType m_type;
    std::vector<Vesk::ParameterData> m_supporterData;
};

#pragma once

#include "parameters/ParameterData.h"
#include "parameters/ParameterType.h"
#include "widgets/CommonDialog.h"

#include <vector>

// The base of every value dialog: it holds the value text and a cancelled flag. Each time the dialog is about
// to be shown it clears the cancelled flag and calls LoadValue with the current value text.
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

    bool IsCancelled() const;
    const ParameterType& GetParameterType() const;
    const std::vector<Vesk::ParameterData>& GetSupporterData() const;

    void setVisible(bool visible) override;

protected:
    // Escape cancels, as the Cancel button does; a dialog that handles keys itself decides whether Escape reaches
    // this.
    void keyPressEvent(QKeyEvent* event) override;

    QString m_value;
    bool m_cancelled = false;

private:
    ParameterType m_type;
    std::vector<Vesk::ParameterData> m_supporterData;
};

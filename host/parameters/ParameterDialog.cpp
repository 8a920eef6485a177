#include "parameters/ParameterDialog.h"

#include <QKeyEvent>

ParameterDialog::ParameterDialog(const std::wstring& helpTopic, const std::wstring& title, QWidget* parent,
                                 const ParameterType& type, QString value,
                                 const std::vector<Vesk::ParameterData>& supporterData)
    : CommonDialog(helpTopic, title, parent)
    , m_value(value)
    , m_type(type)
    , m_supporterData(supporterData)
{
}

ParameterDialog::~ParameterDialog() = default;

void ParameterDialog::SetValue(const QString& value)
{
    m_value = value;
}

QString ParameterDialog::GetValue() const
{
    return m_value;
}

bool ParameterDialog::IsCancelled() const
{
    return m_cancelled;
}

const ParameterType& ParameterDialog::GetParameterType() const
{
    return m_type;
}

const std::vector<Vesk::ParameterData>& ParameterDialog::GetSupporterData() const
{
    return m_supporterData;
}

void ParameterDialog::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        m_cancelled = false;
        LoadValue(m_value.toStdWString());
    }
    CommonDialog::setVisible(visible);
}

void ParameterDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        m_cancelled = true;
    CommonDialog::keyPressEvent(event);
}

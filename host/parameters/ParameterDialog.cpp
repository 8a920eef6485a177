/*
 * Implements the shared behaviour of value dialogs. The value text is loaded whenever the dialog
 * becomes visible, and exceptions from loading or from guarded slots are turned into the failed
 * signal. Escape marks the dialog cancelled before the base class handles the key.
 */
#include "parameters/ParameterDialog.h"

#include "common/Exception.h"

#include <QKeyEvent>

ParameterDialog::ParameterDialog(const std::wstring& helpTopic, const std::wstring& title, QWidget* parent,
                                 const ParameterType& type, QString value,
                                 const std::vector<Vesk::ParameterData>& supporterData)
    : CommonDialog(helpTopic, title, parent)
    , m_value(value)
    , m_type(type)
    , m_supporterData(supporterData)
{
    // A widget announces its destruction before it deletes its children; leaving it then keeps the holder of the
    // dialog its only owner.
    if (parent)
        connect(parent, &QObject::destroyed, this, &ParameterDialog::ReleaseFromParent);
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

QString ParameterDialog::ComposeValue() const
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
    // Only a change from hidden to shown reloads, so showing an open dialog again keeps the user's
    // edits. A failed load returns before the base call, so the dialog stays hidden.
    if (visible && !isVisible()) {
        m_cancelled = false;
        if (!RunGuarded([this] { LoadValue(m_value.toStdWString()); }))
            return;
    }
    CommonDialog::setVisible(visible);
}

bool ParameterDialog::RunGuarded(const std::function<void()>& operation)
{
    try {
        operation();
        return true;
    } catch (const Common::Exception& failure) {
        // Host exceptions give their wide message text, and standard exceptions give what() read
        // as UTF-8.
        emit failed(QString::fromStdWString(failure.GetMessageText()));
    } catch (const std::exception& failure) {
        emit failed(QString::fromUtf8(failure.what()));
    }
    return false;
}

void ParameterDialog::ReleaseFromParent()
{
    // Passing the current window flags keeps the dialog's window kind when it loses its parent.
    setParent(nullptr, windowFlags());
}

void ParameterDialog::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape sets the flag; Escape with a modifier still reaches the base handler but
    // does not mark the dialog cancelled.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        m_cancelled = true;
    CommonDialog::keyPressEvent(event);
}

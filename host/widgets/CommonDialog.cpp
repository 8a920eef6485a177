/*
 * Adds to QDialog a help topic, which F1 announces. The size is set by DialogSizer on the first
 * show and saved on a programmatic hide when it changed.
 */
#include "widgets/CommonDialog.h"

#include "widgets/DialogSizer.h"

#include <QHideEvent>
#include <QKeyEvent>

CommonDialog::CommonDialog(const std::wstring& helpTopic, const std::wstring& title, QWidget* parent)
    : QDialog(parent)
    , m_helpTopic(helpTopic)
{
    setWindowTitle(QString::fromStdWString(title));
}

CommonDialog::~CommonDialog() = default;

std::wstring CommonDialog::GetHelpTopicName() const
{
    return m_helpTopic;
}

void CommonDialog::Help()
{
    emit helpRequested(QString::fromStdWString(GetHelpTopicName()));
}

void CommonDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Help();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CommonDialog::setVisible(bool visible)
{
    // Sizes only on the first change to visible; later shows keep the current size.
    if (visible && !isVisible() && !m_openingSize.isValid())
        m_openingSize = DialogSizer::ApplyOpeningSize(*this);
    QDialog::setVisible(visible);
}

void CommonDialog::hideEvent(QHideEvent* event)
{
    // Spontaneous hides, such as minimising, are skipped; m_openingSize is then updated, so a
    // later hide at the same size does not save again.
    if (!event->spontaneous() && m_openingSize.isValid() && size() != m_openingSize) {
        DialogSizer::RememberSize(*this);
        m_openingSize = size();
    }
    QDialog::hideEvent(event);
}

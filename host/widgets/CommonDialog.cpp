#include "widgets/CommonDialog.h"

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

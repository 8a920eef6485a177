/*
 * Answers a question either from a queue of preset answers or from a modal warning box. Each
 * queued answer serves one Ask call, front first, and the text of that question is recorded.
 */
#include "app/shell/UserQuestion.h"

#include <QMessageBox>
#include <QPushButton>

UserQuestion::Answer UserQuestion::Ask(QWidget* parent, const QString& text, Choices choices)
{
    if (!m_queued.empty()) {
        const Answer answer = m_queued.front();
        m_queued.pop_front();
        m_answered << text;
        return answer;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("orra-host"), text, QMessageBox::NoButton, parent);
    // In OverwriteCancel the accepting button is a custom Overwrite one, yet it still maps to
    // Save; only SaveDiscardCancel adds a Discard button.
    QPushButton* save = choices == OverwriteCancel ? box.addButton(QStringLiteral("&Overwrite"), QMessageBox::AcceptRole)
                                                   : box.addButton(QMessageBox::Save);
    QPushButton* discard = choices == SaveDiscardCancel ? box.addButton(QMessageBox::Discard) : nullptr;
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return Save;
    // Any outcome other than the save or discard button, Escape included, gives Cancel.
    return discard && box.clickedButton() == discard ? Discard : Cancel;
}

void UserQuestion::QueueAnswer(Answer answer)
{
    m_queued.push_back(answer);
}

std::size_t UserQuestion::PendingAnswers() const
{
    return m_queued.size();
}

const QStringList& UserQuestion::AnsweredQuestions() const
{
    return m_answered;
}

#include "app/shell/UserQuestion.h"

#include <QMessageBox>
#include <QPushButton>

#include <deque>

namespace {

std::deque<UserQuestion::Answer>& QueuedAnswers()
{
    static std::deque<UserQuestion::Answer> answers;
    return answers;
}

QStringList& Answered()
{
    static QStringList questions;
    return questions;
}

}

UserQuestion::Answer UserQuestion::Ask(QWidget* parent, const QString& text, Choices choices)
{
    if (!QueuedAnswers().empty()) {
        const Answer answer = QueuedAnswers().front();
        QueuedAnswers().pop_front();
        Answered() << text;
        return answer;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("orra-host"), text, QMessageBox::NoButton, parent);
    QPushButton* save = choices == OverwriteCancel ? box.addButton(QStringLiteral("&Overwrite"), QMessageBox::AcceptRole)
                                                   : box.addButton(QMessageBox::Save);
    QPushButton* discard = choices == SaveDiscardCancel ? box.addButton(QMessageBox::Discard) : nullptr;
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return Save;
    return discard && box.clickedButton() == discard ? Discard : Cancel;
}

void UserQuestion::QueueAnswer(Answer answer)
{
    QueuedAnswers().push_back(answer);
}

std::size_t UserQuestion::PendingAnswers()
{
    return QueuedAnswers().size();
}

const QStringList& UserQuestion::AnsweredQuestions()
{
    return Answered();
}

void UserQuestion::ResetAnswers()
{
    QueuedAnswers().clear();
    Answered().clear();
}

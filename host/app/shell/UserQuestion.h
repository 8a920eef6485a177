#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <deque>

class QWidget;

// Asks the user what to do with unsaved or changed work, in a modal message box. Each main window asks through its
// own.
//
// Test seam: answers queued with QueueAnswer are taken by the next Ask calls, one per call and in queue order,
// instead of showing a box; the text of every question answered this way is recorded (AnsweredQuestions).
class UserQuestion
{
public:
    enum Answer { Save, Discard, Cancel };
    enum Choices {
        SaveDiscardCancel,
        // Save stands for overwriting (the button reads "Overwrite").
        OverwriteCancel
    };

    Answer Ask(QWidget* parent, const QString& text, Choices choices);

    void QueueAnswer(Answer answer);
    std::size_t PendingAnswers() const;
    const QStringList& AnsweredQuestions() const;

private:
    std::deque<Answer> m_queued;
    QStringList m_answered;
};

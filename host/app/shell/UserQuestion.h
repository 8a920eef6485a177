#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>

class QWidget;

// Asks the user what to do with unsaved or changed work, in a modal message box.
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

    static Answer Ask(QWidget* parent, const QString& text, Choices choices);

    static void QueueAnswer(Answer answer);
    static std::size_t PendingAnswers();
    static const QStringList& AnsweredQuestions();
    // Drops queued answers and recorded questions.
    static void ResetAnswers();
};

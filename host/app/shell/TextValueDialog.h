#pragma once

#include <QDialog>

class QPlainTextEdit;

// "Edit as text…" for a parameter whose type no editor supports: the value as plain text, with a plain word that
// the host cannot check it. The text comes back exactly as typed, nothing trimmed or resolved.
class TextValueDialog : public QDialog
{
    Q_OBJECT

public:
    TextValueDialog(const QString& name, const QString& type, const QString& value, QWidget* parent = nullptr);

    QString Text() const;
    QPlainTextEdit* Editor() const;

private:
    QString m_original;
    // The original as the editor shows it: a text shown unchanged comes back as the original, byte for byte.
    QString m_shown;
    QPlainTextEdit* m_editor;
};

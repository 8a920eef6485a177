/*
 * A modal dialog that shows one parameter value in a plain-text editor under a warning naming the
 * unsupported type. Text returns the edited text, but an untouched text returns the value as first
 * given. A caller can therefore read Text after the dialog is accepted, and the editor's own
 * rendering of the value never alters a value the user left alone.
 */
#include "app/shell/TextValueDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TextValueDialog::TextValueDialog(const QString& name, const QString& type, const QString& value, QWidget* parent)
    : QDialog(parent)
    , m_original(value)
    , m_editor(new QPlainTextEdit(value))
{
    m_shown = m_editor->toPlainText();
    setWindowTitle(QStringLiteral("Edit as Text - %1").arg(name));
    auto* warning = new QLabel(QStringLiteral("No editor supports the type \"%1\", so the host cannot check this "
                                              "value: it is stored exactly as typed, and nothing tells whether the "
                                              "protocol can use it.")
                                   .arg(type));
    warning->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addWidget(m_editor);
    layout->addWidget(buttons);
    // Tab moves focus to the buttons rather than typing a tab character into the value.
    m_editor->setTabChangesFocus(true);
    resize(480, 240);
}

QString TextValueDialog::Text() const
{
    const QString text = m_editor->toPlainText();
    return text == m_shown ? m_original : text;
}

QPlainTextEdit* TextValueDialog::Editor() const
{
    return m_editor;
}

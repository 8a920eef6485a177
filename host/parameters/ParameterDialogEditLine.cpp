#include "parameters/ParameterDialogEditLine.h"

#include "parameters/ParameterDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QToolButton>

ParameterDialogEditLine::ParameterDialogEditLine(QWidget* parent, const QStyleOptionViewItem& option, QString text,
                                                 bool readOnly)
    : QWidget(parent)
    , m_line(new QLineEdit(text, this))
    , m_button(new QToolButton(this))
{
    m_line->setReadOnly(readOnly);
    m_line->setFrame(false);
    m_line->setFont(option.font);
    m_button->setText(QStringLiteral("..."));
    m_button->setToolTip(QStringLiteral("Open the dialog (F4)"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_line, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_line);
    connect(m_button, &QToolButton::clicked, this, &ParameterDialogEditLine::OpenDialog);
}

ParameterDialogEditLine::~ParameterDialogEditLine()
{
    // The dialog may be a Qt child of this line while the pointer shares it; detach so only one owner deletes it.
    if (m_dialog && m_dialog->parent() == this)
        m_dialog->setParent(nullptr);
}

void ParameterDialogEditLine::SetDialog(boost::shared_ptr<ParameterDialog> dialog)
{
    if (m_dialog)
        disconnect(m_dialog.get(), nullptr, this, nullptr);
    m_dialog = dialog;
    if (!m_dialog)
        return;
    connect(m_dialog.get(), &QDialog::finished, this, &ParameterDialogEditLine::TakeDialogValue);
    connect(m_dialog.get(), &ParameterDialog::failed, this, &ParameterDialogEditLine::failed);
}

boost::shared_ptr<ParameterDialog> ParameterDialogEditLine::GetDialog() const
{
    return m_dialog;
}

QString ParameterDialogEditLine::GetText() const
{
    return m_line->text();
}

void ParameterDialogEditLine::SetText(const QString& text)
{
    m_line->setText(text);
    m_line->setCursorPosition(0);
}

QLineEdit* ParameterDialogEditLine::LineEdit() const
{
    return m_line;
}

QToolButton* ParameterDialogEditLine::Button() const
{
    return m_button;
}

void ParameterDialogEditLine::OpenDialog()
{
    if (!m_dialog)
        return;
    m_dialog->RunGuarded([this] {
        m_dialog->SetValue(GetText());
        m_dialog->open();
    });
}

void ParameterDialogEditLine::keyPressEvent(QKeyEvent* event)
{
    const bool altDown = event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier;
    if ((event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) || altDown) {
        OpenDialog();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ParameterDialogEditLine::TakeDialogValue()
{
    // A dialog closed by its window's close button (or by OK without a change) hands back the text it was given: no
    // choice was made, and the line may show a value that has changed since the cell opened.
    if (!m_dialog || m_dialog->IsCancelled())
        return;
    if (m_dialog->GetValue() == GetText()) {
        emit closedWithoutChange();
        return;
    }
    SetText(m_dialog->GetValue());
    emit valueCommitted(m_dialog->GetValue());
}

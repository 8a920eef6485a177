#include "app/protocol/CellAcceptance.h"

#include "app/protocol/CellWidget.h"

#include "parameters/ParameterDialog.h"
#include "parameters/ParameterDialogEditLine.h"
#include "parameters/ParameterFamily.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QValidator>

#include <map>

namespace {

// A message lists this many choices at most; a long list ends with how many more there are.
constexpr int ListedChoices = 12;

QString Quoted(const QString& text)
{
    return QStringLiteral("\"%1\"").arg(text);
}

QString ChoiceList(const QStringList& choices)
{
    QStringList quoted;
    for (const QString& choice : choices.mid(0, ListedChoices))
        quoted << Quoted(choice);
    if (choices.size() > ListedChoices)
        quoted << QStringLiteral("%1 more").arg(choices.size() - ListedChoices);
    return quoted.join(QStringLiteral(", "));
}

// The forms of the families whose values are more than one choice, as their editors write them.
const std::map<std::wstring, QString>& Forms()
{
    static const std::map<std::wstring, QString> forms{
        {ParameterFamily::Features,
         QStringLiteral("entries \"NAME MIN MAX\" joined by \",\" in the dialog's row order, NAME as the dialog lists "
                        "it, whole numbers 0 <= MIN <= MAX <= 5 and MAX >= 1")},
        {ParameterFamily::FeaturesNoCounts,
         QStringLiteral("feature names as the dialog lists them, joined by \",\" in its row order")},
        {ParameterFamily::FingerprintFeatures,
         QStringLiteral("feature names as the dialog lists them, joined by \",\" in its row order")},
        {ParameterFamily::StructureTorsions,
         QStringLiteral("the bonds selected in the structure's window, as \"first-second\" atom numbers joined by "
                        "\"_\"")},
        {ParameterFamily::LigandTorsions,
         QStringLiteral("the bonds selected in the ligand's window, as \"first-second\" atom numbers joined by \"_\"")},
    };
    return forms;
}

}

const QString CellAcceptance::BrowseChoice = QStringLiteral("Browse...");

CellAcceptance::CellAcceptance(QWidget* widget, const QString& typeName, const QString& baseDirectory,
                               const QString& current)
    : m_widget(widget)
    , m_typeName(typeName)
    , m_baseDirectory(baseDirectory)
    , m_current(current)
{
}

QString CellAcceptance::Refusal(const QString& text) const
{
    // Clearing a value, or giving it back as it is, is always possible.
    if (text.isEmpty() || text == m_current)
        return QString();
    if (qobject_cast<QComboBox*>(m_widget))
        return DropDownRefusal(text);
    if (qobject_cast<QListWidget*>(m_widget))
        return CheckListRefusal(text);
    if (qobject_cast<ParameterDialogEditLine*>(m_widget))
        return DialogRefusal(text);
    return LineRefusal(text);
}

QString CellAcceptance::DropDownRefusal(const QString& text) const
{
    const QStringList choices = CellWidget(m_widget).Choices();
    // Browse... is refused when its dialog asks for a file.
    if (choices.contains(text))
        return QString();
    if (choices.contains(BrowseChoice) && IsFile(text))
        return QString();
    return QStringLiteral("%1 is not among what the cell offers (%2)%3").arg(Quoted(text), Offered(choices), FormNote());
}

QString CellAcceptance::CheckListRefusal(const QString& text) const
{
    const QStringList choices = CellWidget(m_widget).Choices();
    QStringList unknown;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (part == BrowseChoice)
            return QStringLiteral("%1 opens a file dialog, which cannot be shown without a window; give the file's "
                                  "path itself")
                .arg(Quoted(BrowseChoice));
        if (!choices.contains(part) && !(choices.contains(BrowseChoice) && IsFile(part)))
            unknown << Quoted(part);
    }
    if (unknown.isEmpty())
        return QString();
    return QStringLiteral("%1 %2 not among what the cell offers (%3; several joined by \",\")%4")
        .arg(unknown.join(QStringLiteral(", ")), unknown.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
             Offered(choices), FormNote());
}

QString CellAcceptance::LineRefusal(const QString& text) const
{
    auto* line = qobject_cast<QLineEdit*>(m_widget);
    if (!line)
        return QString();
    if (text.size() > line->maxLength())
        return QStringLiteral("the cell takes at most %1 characters").arg(line->maxLength());
    const QValidator* validator = line->validator();
    QString checked = text;
    int position = 0;
    if (validator && validator->validate(checked, position) != QValidator::Acceptable)
        return QStringLiteral("%1 cannot be typed into the cell%2").arg(Quoted(text), FormNote());
    return QString();
}

// The dialog is filled with the text and its OK composes the value, as when a user opens it and presses OK at once;
// a text it does not give back unchanged is one it would not store.
QString CellAcceptance::DialogRefusal(const QString& text) const
{
    auto* line = qobject_cast<ParameterDialogEditLine*>(m_widget);
    const boost::shared_ptr<ParameterDialog> dialog = line->GetDialog();
    // A line the user may type into takes any text.
    if (!line->LineEdit()->isReadOnly() || !dialog)
        return QString();
    QString failure;
    const QMetaObject::Connection failed =
        QObject::connect(dialog.get(), &ParameterDialog::failed, [&failure](const QString& message) { failure = message; });
    bool composed = false;
    dialog->RunGuarded([&dialog, &text, &composed] {
        dialog->LoadValue(text.toStdWString());
        composed = QMetaObject::invokeMethod(dialog.get(), "OnOK", Qt::DirectConnection);
    });
    QObject::disconnect(failed);
    const QString title = Quoted(dialog->windowTitle());
    if (!failure.isEmpty())
        return QStringLiteral("its dialog %1 cannot take it: %2").arg(title, failure);
    // A dialog without the common OK slot cannot be asked; the line's text is taken as it is.
    if (!composed || dialog->GetValue() == text)
        return QString();
    return QStringLiteral("its dialog %1 would store it as %2; give the value as the dialog stores it%3")
        .arg(title, Quoted(dialog->GetValue()), FormNote());
}

QString CellAcceptance::Offered(const QStringList& choices) const
{
    QStringList named = choices;
    const bool browses = named.removeAll(BrowseChoice) > 0;
    // A blank entry stands for no choice; the empty value says that.
    named.removeAll(QStringLiteral(" "));
    QString offered = named.isEmpty() ? QStringLiteral("no choice now") : QStringLiteral("one of %1").arg(ChoiceList(named));
    if (browses)
        offered += QStringLiteral(", or the path of an existing file");
    return offered;
}

bool CellAcceptance::IsFile(const QString& path) const
{
    return QFileInfo(QDir(m_baseDirectory).absoluteFilePath(path)).isFile();
}

QString CellAcceptance::FormNote() const
{
    const auto form = Forms().find(m_typeName.toStdWString());
    return form == Forms().end() ? QString() : QStringLiteral("; the value is %1").arg(form->second);
}

/*
 * Builds the cell editor of a list parameter: a combo box for a single choice, or a check or
 * selection list for several. It fills the widget from the choices and their item data, shows the
 * current value in it, and writes edits back. A multi-select value is stored as one comma-joined
 * text, which is split again to mark rows. Signals are blocked while the widget is filled from the
 * value, so these programmatic changes do not reach the connected receiver.
 */
#include "parameters/PEList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>

namespace {

// Chosen rows are joined with this on write, and the stored text is split on it on read, with
// empty pieces skipped.
const QString Separator = QStringLiteral(",");

}

PEList::PEList() = default;

PEList::PEList(const ParameterType& type, const QVariant& value, bool removeInvalidCurrentValue)
    : PropertyEditorBase(type, value)
    , m_removeInvalidCurrentValue(removeInvalidCurrentValue)
{
}

QWidget* PEList::CreateEditor(QWidget* parent, const QObject* receiver, const char* member, const QStyleOptionViewItem&)
{
    if (IsMultiSelect())
        return CreateListWidget(parent, receiver, member);
    return CreateComboBox(parent, receiver, member);
}

void PEList::UpdateEditorContents(QWidget* editor)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        ShowValue(combo);
    else if (auto* list = qobject_cast<QListWidget*>(editor))
        ShowValue(list);
}

// Tries the widget kinds in turn. A combo box or line edit stores its text as the value, and a
// list stores its chosen rows joined. Any other widget leaves the value unchanged.
void PEList::UpdateValue(QWidget* editor)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        SetValue(QVariant(combo->currentText()));
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        SetValue(QVariant(line->text()));
        return;
    }
    auto* list = qobject_cast<QListWidget*>(editor);
    if (!list)
        return;
    const QString joined = JoinChosenRows(list);
    // With SetMultiItemsNeeded on, an empty choice is not stored; for example, unchecking every
    // row keeps the old value "A,B".
    if (joined.isEmpty() && m_multiItemsNeeded)
        return;
    SetValue(QVariant(joined));
}

const ParameterType& PEList::GetParameterType() const
{
    return m_type;
}

void PEList::SetMultiSelectListType(MultiSelectListType type)
{
    m_listType = type;
}

void PEList::SetMultiItemsNeeded(bool needed)
{
    m_multiItemsNeeded = needed;
}

void PEList::SetRemoveInvalidCurrentValue(bool remove)
{
    m_removeInvalidCurrentValue = remove;
}

bool PEList::IsMultiSelectList() const
{
    return IsMultiSelect();
}

QComboBox* PEList::CreateComboBox(QWidget* parent, const QObject* receiver, const char* member)
{
    auto* combo = new QComboBox(parent);
    const QStringList& choices = GetChoices();
    const QStringList& data = GetItems();
    // Choices past the end of GetItems() get an invalid QVariant; for example, three choices with
    // two items leave the third row without data.
    for (int i = 0; i < choices.size(); ++i)
        combo->addItem(choices.at(i), i < data.size() ? QVariant(data.at(i)) : QVariant());
    ShowValue(combo);
    // activated fires only on a user choice, so the initial selection made by ShowValue does not
    // notify the receiver.
    if (receiver && member)
        QObject::connect(combo, SIGNAL(activated(int)), receiver, member);
    return combo;
}

QListWidget* PEList::CreateListWidget(QWidget* parent, const QObject* receiver, const char* member)
{
    auto* list = new QListWidget(parent);
    const QStringList& choices = GetChoices();
    const QStringList& data = GetItems();
    for (int i = 0; i < choices.size(); ++i) {
        auto* item = new QListWidgetItem(choices.at(i), list);
        if (i < data.size())
            item->setData(Qt::UserRole, data.at(i));
        // Only CheckList rows become checkable. SelectionList rows are chosen by selection, which
        // needs ExtendedSelection to choose several rows.
        if (m_listType == CheckList)
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    if (m_listType == SelectionList)
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ShowValue(list);
    if (receiver && member)
        QObject::connect(list, SIGNAL(itemChanged(QListWidgetItem*)), receiver, member);
    return list;
}

void PEList::ShowValue(QComboBox* combo)
{
    const QString value = GetValue().toString();
    const int index = combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // When findText gives -1, the value is cleared only if SetRemoveInvalidCurrentValue is on.
    // Otherwise the value stays stored while the combo shows no current item.
    if (index < 0 && m_removeInvalidCurrentValue)
        SetValue(QVariant(QString()));
    combo->blockSignals(true);
    combo->setCurrentIndex(index);
    combo->blockSignals(false);
}

void PEList::ShowValue(QListWidget* list) const
{
    const QString value = GetValue().toString();
    const QStringList entries = value.split(Separator, Qt::SkipEmptyParts);
    const QSet<QString> chosen(entries.cbegin(), entries.cend());
    list->blockSignals(true);
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        // Rows match by exact text, so a stored "A,C" marks rows A and C and unmarks the rest,
        // whatever their item data.
        const bool isChosen = chosen.contains(item->text());
        if (m_listType == CheckList && (item->flags() & Qt::ItemIsUserCheckable))
            item->setCheckState(isChosen ? Qt::Checked : Qt::Unchecked);
        else if (m_listType == SelectionList)
            item->setSelected(isChosen);
    }
    list->blockSignals(false);
}

QString PEList::JoinChosenRows(const QListWidget* list) const
{
    QStringList chosen;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        if (item->isHidden())
            continue;
        // In a CheckList a row counts only if it is checkable and checked; in a SelectionList,
        // selection decides.
        const bool isChosen = m_listType == CheckList
                                  ? (item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked
                                  : item->isSelected();
        if (isChosen)
            chosen << item->text();
    }
    return chosen.join(Separator);
}

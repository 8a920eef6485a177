/*
 * Chooses a dialog's opening size. That is a size saved in QSettings under the class name, else a
 * fitted size. The fitted size grows over a few rounds until the visible tables and text fields
 * need no more room. Either size is clamped between the minimum size hint and the screen's
 * available area, less a frame allowance. Each round, FittingSize resizes the dialog and activates
 * its layout, so that MissingSpace measures the scroll areas at their laid-out sizes.
 */
#include "widgets/DialogSizer.h"

#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QLayout>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace {

// Lines a text field offers beyond its text, so there is room to type.
constexpr int SpareTextLines = 3;
// A text field is given at least this many lines, even when it is nearly empty.
constexpr int MinimumTextLines = 8;
// Room left on the screen for the window frame, which the dialog's size does not include.
constexpr int FrameAllowance = 48;
// Growing one area can shift space between a layout's others; a few rounds settle it.
constexpr int FittingRounds = 3;

QSettings UserSettings()
{
    return QSettings(QStringLiteral("Orra"), QStringLiteral("OrraHost"));
}

// Width is the row header's width plus, for each visible column, the larger of header and content
// hint. Height is the column header's height plus the larger of size and hint for each visible
// row. Hidden headers add nothing.
QSize TableContentSize(const QTableView& table)
{
    // QTableView narrows the access of these hints; the view's interface offers them.
    const QAbstractItemView& view = table;
    const QHeaderView* columns = table.horizontalHeader();
    const QHeaderView* rows = table.verticalHeader();
    int width = rows->isHidden() ? 0 : rows->sizeHint().width();
    for (int column = 0; column < columns->count(); ++column) {
        if (!columns->isSectionHidden(column))
            width += std::max(columns->sectionSizeHint(column), view.sizeHintForColumn(column));
    }
    int height = columns->isHidden() ? 0 : columns->sizeHint().height();
    for (int row = 0; row < rows->count(); ++row) {
        if (!rows->isSectionHidden(row))
            height += std::max(rows->sectionSize(row), view.sizeHintForRow(row));
    }
    return {width, height};
}

// Example: 2 blocks give max(5, 8) = 8 lines, so 8 line spacings plus twice the document margin;
// 10 blocks give 13 lines.
int TextHeight(const QFontMetrics& metrics, int lines, qreal documentMargin)
{
    return std::max(lines + SpareTextLines, MinimumTextLines) * metrics.lineSpacing() +
           2 * static_cast<int>(documentMargin);
}

// The size the area's content needs, frame included; invalid for areas of other kinds.
QSize ContentSize(const QAbstractScrollArea& area)
{
    const int frame = 2 * area.frameWidth();
    if (const auto* table = qobject_cast<const QTableView*>(&area))
        return TableContentSize(*table) + QSize(frame, frame);
    if (const auto* text = qobject_cast<const QTextEdit*>(&area)) {
        const int lines = text->document()->blockCount();
        // Width 0, so a text field asks only for height; the negative width shortfall it yields is
        // cleared in MissingSpace.
        return {0, TextHeight(text->fontMetrics(), lines, text->document()->documentMargin()) + frame};
    }
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(&area)) {
        const int lines = text->document()->blockCount();
        return {0, TextHeight(text->fontMetrics(), lines, text->document()->documentMargin()) + frame};
    }
    return {};
}

}

QSize DialogSizer::ApplyOpeningSize(QWidget& dialog)
{
    const QSize available = AvailableSize(dialog);
    QSize size = RememberedSize(dialog);
    if (!size.isValid())
        size = FittingSize(dialog);
    // A remembered size is clamped as well, so a size saved on a larger screen still fits this
    // one.
    size = size.expandedTo(dialog.minimumSizeHint()).boundedTo(available);
    dialog.resize(size);
    return size;
}

void DialogSizer::RememberSize(const QWidget& dialog)
{
    UserSettings().setValue(SettingsKey(dialog), dialog.size());
}

QSize DialogSizer::RememberedSize(const QWidget& dialog)
{
    const QSize size = UserSettings().value(SettingsKey(dialog)).toSize();
    // A missing or unreadable setting gives an invalid size, and a size with zero width or height
    // is refused too.
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

QString DialogSizer::SettingsKey(const QWidget& dialog)
{
    // Keyed by the class name that the meta-object reports, so dialogs reporting the same name
    // share one size.
    return QStringLiteral("Dialogs/%1/Size").arg(QString::fromLatin1(dialog.metaObject()->className()));
}

QSize DialogSizer::FittingSize(QWidget& dialog)
{
    const QSize available = AvailableSize(dialog);
    dialog.ensurePolished();
    QSize size = dialog.sizeHint().expandedTo(dialog.minimumSizeHint()).boundedTo(available);
    for (int round = 0; round < FittingRounds; ++round) {
        dialog.resize(size);
        if (dialog.layout())
            dialog.layout()->activate();
        const QSize missing = MissingSpace(dialog);
        const QSize grown = (size + missing).boundedTo(available);
        // Stops early once nothing is missing or the screen bound leaves no room to grow.
        if (grown == size)
            break;
        size = grown;
    }
    return size;
}

QSize DialogSizer::MissingSpace(const QWidget& dialog)
{
    QSize missing(0, 0);
    for (const QAbstractScrollArea* area : dialog.findChildren<QAbstractScrollArea*>()) {
        if (area->isHidden())
            continue;
        QSize wanted = ContentSize(*area);
        if (!wanted.isValid())
            continue;
        // Rows that still do not fit scroll, and the scroll bar takes its width from the columns.
        if (wanted.height() > area->height() && wanted.width() > 0)
            wanted.rwidth() += area->verticalScrollBar()->sizeHint().width();
        // Takes the largest shortfall over all areas in each dimension, not their sum.
        missing = missing.expandedTo(wanted - area->size());
    }
    return missing.expandedTo(QSize(0, 0));
}

QSize DialogSizer::AvailableSize(const QWidget& dialog)
{
    const QScreen* screen = dialog.screen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Half the allowance comes off the width and the full allowance off the height. With no
    // screen, only Qt's maximum widget size bounds the dialog.
    return screen->availableGeometry().size() - QSize(FrameAllowance / 2, FrameAllowance);
}

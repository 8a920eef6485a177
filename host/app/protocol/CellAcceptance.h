#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Whether a value text given from outside the grid (a headless --set) is one the cell's editor could produce: a
// drop-down entry, check-list rows, a line's text as the line takes it, or a dialog's value as its OK gives it back
// unchanged. A cell that browses for files also takes the path of an existing file. Texts read from a protocol file
// never come through here: they are kept as they are.
class CellAcceptance
{
public:
    // widget: the cell widget its editor built for the row; typeName: the parameter's type text; baseDirectory:
    // where relative file paths are looked up; current: the row's value now (always taken back, as no change).
    CellAcceptance(QWidget* widget, const QString& typeName, const QString& baseDirectory, const QString& current);

    // Empty when the cell takes the text; otherwise why not, naming the form it takes.
    QString Refusal(const QString& text) const;

    // The entry of a drop-down or check list that opens a file dialog instead of naming a value.
    static const QString BrowseChoice;

private:
    QString DropDownRefusal(const QString& text) const;
    QString CheckListRefusal(const QString& text) const;
    QString LineRefusal(const QString& text) const;
    QString DialogRefusal(const QString& text) const;
    // The choices named as the cell offers them, with a file path when it browses for one.
    QString Offered(const QStringList& choices) const;
    bool IsFile(const QString& path) const;
    // What the family's value looks like, for the message; empty for a family with no rule beyond its choices.
    QString FormNote() const;

    QWidget* m_widget;
    QString m_typeName;
    QString m_baseDirectory;
    QString m_current;
};

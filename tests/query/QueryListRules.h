#pragma once

#include <QString>

// The query list rules applied literally, each rewrite repeated until it no longer applies. It is the yardstick
// for the cleaning code, which must give the same texts in one pass per rule.
namespace QueryListRules {

struct Result
{
    QString listText;
    QString value;
};

inline QString ReplaceUntilGone(QString text, const QString& from, const QString& to)
{
    while (text.contains(from))
        text.replace(from, to);
    return text;
}

inline bool IsEdge(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

inline Result Apply(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text = ReplaceUntilGone(text, QStringLiteral(" \r"), QStringLiteral("\r"));
    text = ReplaceUntilGone(text, QStringLiteral(" \n"), QStringLiteral("\n"));
    text = ReplaceUntilGone(text, QStringLiteral("\n "), QStringLiteral("\n"));
    text = ReplaceUntilGone(text, QStringLiteral("\n\n"), QStringLiteral("\n"));
    while (!text.isEmpty() && IsEdge(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && IsEdge(text.back()))
        text.chop(1);
    const QString listText = text + QLatin1Char('\n');
    text.replace(QLatin1Char('\n'), QLatin1Char(','));
    text = ReplaceUntilGone(text, QStringLiteral(",,"), QStringLiteral(","));
    // The mend: a leading or trailing "," would leave an empty first or last entry.
    if (text.startsWith(QLatin1Char(',')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return {listText, text};
}

}

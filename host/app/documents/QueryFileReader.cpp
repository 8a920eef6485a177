/*
 * Reads a query text file line by line. GROUP lines are set aside, and the tokens of every FIT
 * line become Feature children of a single FeatureSet node. Groups are resolved after the whole
 * file is read, so a group may name features from FIT lines further down. Each group becomes a
 * NamedCollection at the root, holding features by their 1-based position. Problems carry the
 * native path and the line number; a bad number is reported and skipped without dropping its
 * group.
 */
#include "app/documents/QueryFileReader.h"

#include "chem/ChemDoc.h"
#include "chem/NamedCollection.h"
#include "chem/QueryOp.h"
#include "chem/TreeRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <memory>
#include <vector>

namespace {

struct GroupLine
{
    // 1-based, as reported in problems.
    int lineNumber;
    QString text;
};

// The feature names of a FIT line: the tokens between its first "(" and last ")".
QStringList FitTokens(const QString& line)
{
    // Needs a space on both sides of FIT, so a line that begins with FIT gives no tokens.
    if (!line.contains(QLatin1String(" FIT ")))
        return {};
    const int open = line.indexOf(QLatin1Char('('));
    const int close = line.lastIndexOf(QLatin1Char(')'));
    // Rejects empty parentheses. In "x FIT ()", open is 6 and close is 7, which is less than 8.
    if (open < 0 || close < open + 2)
        return {};
    static const QRegularExpression separators(QStringLiteral("[ \\t()]+"));
    // Inner parentheses also separate tokens: "a FIT (A (B) C)" gives A, B and C.
    return line.mid(open + 1, close - open - 1).split(separators, Qt::SkipEmptyParts);
}

bool IsGroupLine(const QString& line)
{
    // GROUP may be indented but must be followed by whitespace.
    static const QRegularExpression group(QStringLiteral("^\\s*GROUP\\s"));
    return group.match(line).hasMatch();
}

QString Problem(const QString& path, int lineNumber, const QString& what)
{
    return QStringLiteral("%1, line %2: %3").arg(QDir::toNativeSeparators(path)).arg(lineNumber).arg(what);
}

void AddGroup(TreeRoot& root, const std::vector<QueryOp*>& features, const QString& path, const GroupLine& line,
              QStringList& problems)
{
    // Trimming puts GROUP first, so cutting its length leaves " Donors: 2 4" from "GROUP Donors: 2
    // 4".
    const QString declaration = line.text.trimmed().mid(QStringLiteral("GROUP").size());
    const int colon = declaration.indexOf(QLatin1Char(':'));
    // With no colon, left(-1) returns the whole text; the check below then rejects the line.
    const QString name = declaration.left(colon).trimmed();
    if (colon < 0 || name.isEmpty()) {
        problems << Problem(path, line.lineNumber, QStringLiteral("a GROUP line needs a name and a colon"));
        return;
    }
    // The group is added even if none of its numbers turns out usable.
    auto* group = root.AddChild(std::make_unique<NamedCollection>(name.toStdString()));
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    for (const QString& number : declaration.mid(colon + 1).split(separators, Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int position = number.toInt(&isNumber);
        // With 3 features, "GROUP G: 2 5 x" adds feature 2 and reports both 5 and x.
        if (!isNumber || position < 1 || position > static_cast<int>(features.size())) {
            problems << Problem(path, line.lineNumber,
                                QStringLiteral("group \"%1\" names feature \"%2\", but the query has %3 features")
                                    .arg(name, number)
                                    .arg(features.size()));
            continue;
        }
        group->AddMember(features[position - 1]);
    }
}

}

boost::shared_ptr<ChemDoc> QueryFileReader::Read(const QString& path, QStringList& problems)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        problems << QStringLiteral("%1: cannot read the query file (%2)")
                        .arg(QDir::toNativeSeparators(path), file.errorString());
        return {};
    }
    const QString name = QFileInfo(path).completeBaseName();
    // Named by the complete base name: "site.v2.chm" gives "site.v2".
    auto document = boost::shared_ptr<ChemDoc>(new ChemDoc(name.toStdWString(), path.toStdWString()));
    TreeRoot& root = *document->GetTreeRoot();
    // Always the root's first child, even when the file has no features.
    auto* featureSet = root.AddChild(std::make_unique<QueryOp>("Features", QueryOp::FeatureSet));

    std::vector<QueryOp*> features;
    std::vector<GroupLine> groups;
    QTextStream in(&file);
    for (int lineNumber = 1; !in.atEnd(); ++lineNumber) {
        const QString line = in.readLine();
        if (IsGroupLine(line)) {
            groups.push_back({lineNumber, line});
            continue;
        }
        // Lines without a usable FIT part give no tokens and add nothing.
        for (const QString& token : FitTokens(line))
            features.push_back(featureSet->AddChild(std::make_unique<QueryOp>(token.toStdString(), QueryOp::Feature)));
    }
    // Reported, but the document is still returned.
    if (features.empty())
        problems << QStringLiteral("%1: no FIT line with features; the query has no features")
                        .arg(QDir::toNativeSeparators(path));
    // Resolved last, so the positions count every feature in the file.
    for (const GroupLine& group : groups)
        AddGroup(root, features, path, group, problems);
    return document;
}

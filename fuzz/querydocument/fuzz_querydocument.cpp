// Opens fuzzed query files as query models, the way orra-host shows them in molecule windows. Checks that the model
// has the features the plug-in reads from the same file (for UTF-8 text), that every group member is one of those
// features, and that every problem names the file.

#include "FuzzSupport.h"

#include "app/documents/QueryFileReader.h"
#include "chem/ChemDoc.h"
#include "chem/NamedCollection.h"
#include "chem/QueryFileFeatures.h"
#include "chem/QueryOp.h"
#include "chem/TreeRoot.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const QString& FilePath()
{
    static QTemporaryDir directory;
    static const QString path = QDir(directory.path()).filePath(QStringLiteral("query.chm"));
    return path;
}

void WriteFile(const QByteArray& text)
{
    std::FILE* file = std::fopen(FilePath().toUtf8().constData(), "wb");
    if (!file)
        Fuzz::Fail("the query file can be written", FilePath());
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), file);
    std::fclose(file);
}

// The plug-in's feature names, as the bytes of the file.
QStringList PluginFeatureNames()
{
    QStringList names;
    for (const QString& entry : ReadQueryFileFeatures(FilePath().toStdString()))
        names << QString::fromUtf8(entry.mid(entry.indexOf(QLatin1Char(':')) + 1).toLatin1());
    return names;
}

// Files both readers take as the same text: UTF-8 without NUL, line ends LF or CRLF, and no line that is a group
// line and a FIT line at once (the model takes such a line as a group only).
bool IsComparable(const QByteArray& text)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(text);
    if (utf8.hasError() || text.contains('\0') || text.count('\r') != text.count("\r\n"))
        return false;
    static const QRegularExpression groupLine(QStringLiteral("^\\s*GROUP\\s"));
    for (const QString& line : decoded.split(QLatin1Char('\n'))) {
        if (groupLine.match(line).hasMatch() && line.contains(QLatin1String(" FIT ")))
            return false;
    }
    return true;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    WriteFile(text);
    QStringList problems;
    const boost::shared_ptr<ChemDoc> document = QueryFileReader::Read(FilePath(), problems);
    Fuzz::Check(document != nullptr, "a readable query file opens");
    for (const QString& problem : problems)
        Fuzz::Check(problem.startsWith(QDir::toNativeSeparators(FilePath())), "a problem names the file", problem);

    const TreeRoot& root = *document->GetTreeRoot();
    Fuzz::Check(root.GetChildCount() >= 1 && root.GetChild(0)->IsA(QueryOp::classType), "the first node is the feature set");
    const Object& featureSet = *root.GetChild(0);
    std::vector<const Object*> features;
    QStringList names;
    for (std::size_t i = 0; i < featureSet.GetChildCount(); ++i) {
        features.push_back(featureSet.GetChild(i));
        names << QString::fromStdString(featureSet.GetChild(i)->GetLabel());
    }
    for (std::size_t i = 1; i < root.GetChildCount(); ++i) {
        const Object* child = root.GetChild(i);
        Fuzz::Check(child->IsA(NamedCollection::classType), "the feature set is followed by groups only");
        Fuzz::Check(!child->GetLabel().empty(), "a group has a name");
        for (const Object* member : static_cast<const NamedCollection*>(child)->GetMembers())
            Fuzz::Check(std::find(features.begin(), features.end(), member) != features.end(),
                        "a group holds features of the query", QString::fromStdString(child->GetLabel()));
    }
    if (IsComparable(text)) {
        const QStringList expected = PluginFeatureNames();
        Fuzz::Check(names == expected, "the model has the features the plug-in reads",
                    names.join(QLatin1Char('|')) + QStringLiteral("\nplug-in\n") + expected.join(QLatin1Char('|')));
    }
    return 0;
}

// Reads fuzzed query files. Checks that every entry is well formed ("number:name", numbered from 1 on each FIT
// line) and that the block-wise reader gives exactly what the line rules give when applied one line at a time.

#include "FuzzSupport.h"

#include "chem/QueryFileFeatures.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

// The reader works in blocks of this size; inputs are moved across a block boundary to try lines split there.
const std::size_t ReadBlockSize = 1 << 16;

const std::string& FilePath()
{
    static QTemporaryDir directory;
    static const std::string path = QDir(directory.path()).filePath(QStringLiteral("query.chm")).toStdString();
    return path;
}

void WriteFile(const std::string& text)
{
    std::FILE* file = std::fopen(FilePath().c_str(), "wb");
    if (!file)
        Fuzz::Fail("the query file can be written", QString::fromStdString(FilePath()));
    if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

bool IsCut(char c)
{
    return c == ' ' || c == '\t' || c == '(' || c == ')';
}

// The rules, line by line: tokens between the first "(" and the last ")" of each line holding " FIT ".
QStringList ExpectedFeatures(const std::string& text)
{
    QStringList features;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t open = line.find('(');
        const std::size_t close = line.rfind(')');
        if (line.find(" FIT ") == std::string::npos || open == std::string::npos || close == std::string::npos
            || close < open + 2)
            continue;
        int number = 0;
        std::string token;
        for (std::size_t i = open + 1; i <= close; ++i) {
            if (i < close && !IsCut(line[i])) {
                token += line[i];
            } else if (!token.empty()) {
                features << QString::number(++number) + QLatin1Char(':')
                                + QString::fromLatin1(token.data(), static_cast<qsizetype>(token.size()));
                token.clear();
            }
        }
    }
    return features;
}

void CheckWellFormed(const QStringList& features)
{
    int previous = 0;
    for (const QString& entry : features) {
        const int colon = entry.indexOf(QLatin1Char(':'));
        bool isNumber = false;
        const int number = entry.left(colon).toInt(&isNumber);
        Fuzz::Check(colon > 0 && isNumber && entry.left(colon) == QString::number(number), "entry starts with a number and a colon", entry);
        Fuzz::Check(number == 1 || number == previous + 1, "numbering starts at 1 and counts up within a FIT line", entry);
        const QString name = entry.mid(colon + 1);
        Fuzz::Check(!name.isEmpty(), "entry names a feature", entry);
        for (const QChar c : name)
            Fuzz::Check(c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('(') && c != QLatin1Char(')')
                            && c != QLatin1Char('\n'),
                        "feature name holds no separator", entry);
        previous = number;
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses where the text starts: at the top of the file, or just before the first block
    // boundary behind line feeds that add nothing.
    const std::size_t shift = data[0] & 0x7F;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 0x80)
        text.insert(0, ReadBlockSize - shift, '\n');
    WriteFile(text);

    const QStringList features = ReadQueryFileFeatures(FilePath());
    CheckWellFormed(features);
    const QStringList expected = ExpectedFeatures(text);
    Fuzz::Check(features == expected, "the block reader agrees with the line rules",
                features.join(QLatin1Char('|')) + QStringLiteral("\nexpected\n") + expected.join(QLatin1Char('|')));
    return 0;
}

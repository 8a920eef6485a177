// Reads fuzzed feature dictionaries. Checks the outcome against the format read line by line: the names, in
// order and without repeats, or an error that names the file and the first line that breaks the format. A
// failing scan leaves the names of an earlier scan, and scanning the same file again adds nothing.

#include "FuzzSupport.h"

#include "chem/FeatureDictionary.h"
#include "common/Exception.h"
#include "common/Path.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The file that receives each fuzzed input, rewritten on every run.
const wchar_t* const FileName = L"Dictionary.chm";
// A fixed file holding one valid definition, written once and scanned before every input so a
// failing scan can be seen to keep its names.
const wchar_t* const EarlierFileName = L"Earlier.chm";
const char* const EarlierName = "EARLIER";

// Function statics keep one temporary directory for the whole process, so the earlier file written
// at start-up stays beside every input.
const QString& DirectoryText()
{
    static QTemporaryDir directory;
    static const QString path = directory.path();
    return path;
}

Path Directory()
{
    return Path(DirectoryText().toStdWString(), std::wstring());
}

QString FileText(const wchar_t* fileName = FileName)
{
    return QDir(DirectoryText()).filePath(QString::fromWCharArray(fileName));
}

void WriteFile(const QByteArray& text, const wchar_t* fileName = FileName)
{
    // Mode "wb" truncates, so no bytes of a longer earlier input remain in the file.
    std::FILE* file = std::fopen(FileText(fileName).toUtf8().constData(), "wb");
    if (!file)
        Fuzz::Fail("the dictionary can be written", FileText(fileName));
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), file);
    std::fclose(file);
}

// The names the dictionary should hold after the scan, and the 1-based number of the first bad
// line, 0 when every line reads.
struct Expected
{
    std::vector<std::string> names;
    int errorLine = 0;
};

Expected ReadByTheFormat(QByteArray text)
{
    // One definition per line: FUNCTION, then one name of letters, digits, "_" or "-", with spaces
    // or tabs around; "\tFUNCTION HB-1 " gives HB-1, while "FUNCTION A B" breaks the format.
    static const QRegularExpression definition(QStringLiteral("^[ \\t]*FUNCTION[ \\t]+([A-Za-z0-9_-]+)[ \\t]*$"));
    // Blank or space-only lines and lines starting with "#" are skipped; DotMatchesEverything lets
    // a comment hold a bare carriage return in its middle, as in "#a\rb".
    static const QRegularExpression ignored(QStringLiteral("^[ \\t]*(#.*)?$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    Expected expected;
    // A UTF-8 byte order mark at the start is dropped before lines are counted.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    QList<QByteArray> lines = text.split('\n');
    // "A\n" splits into "A" and an empty piece; only the piece after the final newline is dropped.
    if (text.endsWith('\n'))
        lines.removeLast();
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // Only one trailing carriage return is removed, so CRLF lines read like LF lines.
        if (line.endsWith('\r'))
            line.chop(1);
        // Latin-1 keeps every byte as one character, so a byte outside ASCII never matches a name character.
        const QString statement = QString::fromLatin1(line);
        if (ignored.match(statement).hasMatch())
            continue;
        const QRegularExpressionMatch match = definition.match(statement);
        if (!match.hasMatch()) {
            // Names read before the bad line are discarded: the expected set is the earlier file's
            // one name.
            expected.names = {EarlierName};
            expected.errorLine = i + 1;
            return expected;
        }
        const std::string name = match.captured(1).toStdString();
        // A repeated name keeps its first position and is not added again.
        if (std::find(expected.names.begin(), expected.names.end(), name) == expected.names.end())
            expected.names.push_back(name);
    }
    return expected;
}

std::vector<std::string> NamesOf(const FeatureDictionary& dictionary)
{
    std::vector<std::string> names;
    dictionary.GetFunctionNames(names);
    return names;
}

QString Joined(const std::vector<std::string>& names)
{
    QStringList texts;
    for (const std::string& name : names)
        texts << QString::fromStdString(name);
    return texts.join(QLatin1Char('|'));
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteFile(QByteArray("FUNCTION ") + EarlierName + '\n', EarlierFileName);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    WriteFile(text);
    const Expected expected = ReadByTheFormat(text);

    FeatureDictionary dictionary;
    // The earlier file is scanned first, so a successful scan of the input must leave exactly the
    // input's names, without EARLIER, and a failed one must leave EARLIER alone.
    dictionary.Scan(Directory(), EarlierFileName, true);
    int errorLine = 0;
    try {
        dictionary.Scan(Directory(), FileName, true);
    } catch (const Common::Exception& error) {
        const QString message = QString::fromStdWString(error.GetMessageText());
        Fuzz::Check(message.contains(FileText()), "the error names the file", message);
        Fuzz::Check(expected.errorLine != 0, "only a file that breaks the format fails", message);
        Fuzz::Check(message.contains(QStringLiteral("line %1:").arg(expected.errorLine)),
                    "the error names the first bad line", message);
        // Taken from the expectation so the check after the block compares equal when the error
        // matched.
        errorLine = expected.errorLine;
    }
    // Catches an input that breaks the format but scans without throwing: errorLine then stays 0
    // while the expected line does not.
    Fuzz::Check(errorLine == expected.errorLine, "a file that breaks the format fails",
                QStringLiteral("line %1").arg(expected.errorLine));
    const std::vector<std::string> names = NamesOf(dictionary);
    Fuzz::Check(names == expected.names, "the names follow the format", Joined(names) + QStringLiteral("\nexpected\n") + Joined(expected.names));

    if (errorLine == 0) {
        // Only after a successful scan is the same file read again, with false as the third
        // argument; the names must not change.
        dictionary.Scan(Directory(), FileName, false);
        Fuzz::Check(NamesOf(dictionary) == names, "scanning the same file again adds nothing", Joined(NamesOf(dictionary)));
    }
    return 0;
}

// Cleans fuzzed query lists. Checks that the value has no empty entry, that cleaning the cleaned list changes
// nothing, and, for short texts, that the one-pass cleaning gives what the rules applied literally give.

#include "FuzzSupport.h"
#include "QueryListRules.h"

#include "query/NormalizeQueryList.h"

#include <QStringList>

namespace {

// The literal rules repeat each rewrite until it no longer applies; beyond this length they take too long.
const std::size_t LiteralRulesLimit = 512;

QString Text(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::wstring text = (data[0] & 1) ? Fuzz::RawWideText(data + 1, size - 1) : Fuzz::Utf8Text(data + 1, size - 1);
    const NormalizedQueryList cleaned = NormalizeQueryList(text);
    const QString value = Text(cleaned.value);
    const QString listText = Text(cleaned.listText);
    const QString detail = QStringLiteral("input: ") + Text(text).toUtf8().toPercentEncoding() + QStringLiteral("\nvalue: ")
                           + value.toUtf8().toPercentEncoding();

    Fuzz::Check(value.isEmpty() || !value.split(QLatin1Char(',')).contains(QString()), "no empty entry", detail);
    Fuzz::Check(cleaned.value.find_first_of(L"\n\t") == std::wstring::npos, "value is one line without tabs", detail);
    Fuzz::Check(listText.endsWith(QLatin1Char('\n')), "the list text ends with a line feed", detail);

    const NormalizedQueryList again = NormalizeQueryList(cleaned.listText);
    Fuzz::Check(again.listText == cleaned.listText && again.value == cleaned.value, "cleaning again changes nothing",
                detail);

    if (text.size() <= LiteralRulesLimit) {
        const QueryListRules::Result expected = QueryListRules::Apply(Text(text));
        Fuzz::Check(listText == expected.listText && value == expected.value, "one pass per rule equals the rules",
                    detail + QStringLiteral("\nexpected: ") + expected.value.toUtf8().toPercentEncoding());
    }
    return 0;
}

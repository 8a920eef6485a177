/*
 * Times NormalizeQueryList on made-up pasted lists of 1,000, 10,000 and 100,000 lines. Before
 * timing each size, it checks once that the list text and value match QueryListRules::Apply on the
 * same text. If they differ, that size is skipped with an error and not timed.
 */
#include "QueryListRules.h"

#include "query/NormalizeQueryList.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Every 997th line index becomes a run of 40 newlines instead of its switch case, starting with
// index 0. With the newline PastedList adds, that is 41 empty lines; index 1994, for example,
// gives a run even though 1994 % 8 is 2.
const int LongBlankRunEvery = 997;
const int LongBlankRunLength = 40;

// One pasted line: paths and window names with the clutter pasting brings (tabs, blanks at the line ends,
// carriage returns, blank lines, stray commas), and now and then a long run of blank lines.
std::wstring PastedLine(int i)
{
    const std::wstring n = std::to_wstring(i);
    if (i % LongBlankRunEvery == 0)
        return std::wstring(LongBlankRunLength, L'\n');
    // Cases 2, 5 and 6 fall to the default, so three lines in eight are empty, besides case 3's
    // line of blanks only.
    switch (i % 8) {
    case 0:
        return L"  /data/queries/set" + n + L"/query.chm\t \r";
    case 1:
        return L"Query model " + n;
    case 3:
        return L" \t ";
    case 4:
        return L"\t/data/encrypted/q" + n + L".enc  ";
    case 7:
        return L",Q" + n + L",,";
    default:
        return std::wstring();
    }
}

std::wstring PastedList(int lines)
{
    std::wstring text;
    for (int i = 0; i < lines; ++i)
        text += PastedLine(i) + L'\n';
    return text;
}

bool MatchesRules(const std::wstring& text)
{
    const NormalizedQueryList cleaned = NormalizeQueryList(text);
    const QueryListRules::Result expected = QueryListRules::Apply(QString::fromStdWString(text));
    return QString::fromStdWString(cleaned.listText) == expected.listText
           && QString::fromStdWString(cleaned.value) == expected.value;
}

void NormalizePastedList(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    const std::wstring text = PastedList(lines);
    if (!MatchesRules(text)) {
        state.SkipWithError("the result differs from the step-by-step rules");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(NormalizeQueryList(text));
    state.SetItemsProcessed(state.iterations() * lines);
    // kIsRate with kInvert turns the count of lines into time per line: iterations times lines
    // over the elapsed time, then inverted.
    state.counters["time_per_line"] = benchmark::Counter(static_cast<double>(state.iterations()) * lines,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}

BENCHMARK(NormalizePastedList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// Every opening of a feature cell builds a dialog and reads the dictionary again, so both must stay cheap: the
// sample workspace's dialogs open within a frame (16 ms median), and the cost per dictionary name stays flat up to
// 10,000 names. The generated cases start with an empty dictionary; the cost per name is (T(N) - T(0)) / N.

#include "features/FeaturesTypeDialog.h"
#include "features/FeaturesnocountsTypeDialog.h"
#include "features/FingerprintFeaturesTypeDialog.h"
#include "orra/RecordingApplication.h"
#include "support/PluginApplication.h"

#include "TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

Orra::RecordingApplication Application;

// A base directory whose dictionary defines count names, kept for the whole run.
QString GeneratedBase(int count)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> bases;
    std::unique_ptr<QTemporaryDir>& base = bases[count];
    if (!base) {
        base = std::make_unique<QTemporaryDir>();
        QByteArray dictionary = "# generated\n";
        for (int i = 0; i < count; ++i)
            dictionary += QStringLiteral("FUNCTION GENERATED_FEATURE_%1\n").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
        WriteFile(base->filePath("Quillon/conf/Dictionary.chm"), dictionary);
    }
    return base->path();
}

template <class Dialog>
std::unique_ptr<Dialog> Construct(const QString& value)
{
    return std::make_unique<Dialog>(nullptr, ParameterType(L"FeaturesType"), value, std::vector<Vesk::ParameterData>());
}

const QString TypicalValue = QStringLiteral("HB_ACCEPTOR 0 5,HB_DONOR 1 2,HYDROPHOBIC 1 3,RING_AROMATIC,CUSTOM_X");

void UseSample()
{
    Application.SetBaseDirectory(QStringLiteral(SAMPLE_WORKSPACE).toStdWString());
}

void UseGenerated(const benchmark::State& state)
{
    Application.SetBaseDirectory(GeneratedBase(static_cast<int>(state.range(0))).toStdWString());
}

template <class Dialog>
void ConstructDialogs(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Construct<Dialog>(TypicalValue));
}

// What the user waits for: the dialog built, loaded with the value, shown and painted once.
template <class Dialog>
void OpenDialogs(benchmark::State& state)
{
    for (auto _ : state) {
        const auto dialog = Construct<Dialog>(TypicalValue);
        dialog->show();
        QApplication::processEvents();
        dialog->close();
    }
}

template <class Dialog>
void ConstructWithSample(benchmark::State& state)
{
    UseSample();
    ConstructDialogs<Dialog>(state);
}

template <class Dialog>
void OpenWithSample(benchmark::State& state)
{
    UseSample();
    OpenDialogs<Dialog>(state);
}

template <class Dialog>
void ConstructWithGenerated(benchmark::State& state)
{
    UseGenerated(state);
    ConstructDialogs<Dialog>(state);
}

template <class Dialog>
void OpenWithGenerated(benchmark::State& state)
{
    UseGenerated(state);
    OpenDialogs<Dialog>(state);
}

void SampleCase(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
}

void GeneratedCases(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000);
}

}

BENCHMARK_TEMPLATE(ConstructWithSample, FeaturesTypeDialog)->Apply(SampleCase);
BENCHMARK_TEMPLATE(ConstructWithSample, FeaturesnocountsTypeDialog)->Apply(SampleCase);
BENCHMARK_TEMPLATE(ConstructWithSample, FingerprintFeaturesTypeDialog)->Apply(SampleCase);
BENCHMARK_TEMPLATE(OpenWithSample, FeaturesTypeDialog)->Apply(SampleCase);
BENCHMARK_TEMPLATE(OpenWithSample, FeaturesnocountsTypeDialog)->Apply(SampleCase);
BENCHMARK_TEMPLATE(OpenWithSample, FingerprintFeaturesTypeDialog)->Apply(SampleCase);
BENCHMARK_TEMPLATE(ConstructWithGenerated, FeaturesTypeDialog)->Apply(GeneratedCases);
BENCHMARK_TEMPLATE(ConstructWithGenerated, FeaturesnocountsTypeDialog)->Apply(GeneratedCases);
BENCHMARK_TEMPLATE(ConstructWithGenerated, FingerprintFeaturesTypeDialog)->Apply(GeneratedCases);
BENCHMARK_TEMPLATE(OpenWithGenerated, FeaturesTypeDialog)->Apply(GeneratedCases);
BENCHMARK_TEMPLATE(OpenWithGenerated, FeaturesnocountsTypeDialog)->Apply(GeneratedCases);
BENCHMARK_TEMPLATE(OpenWithGenerated, FingerprintFeaturesTypeDialog)->Apply(GeneratedCases);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    SetApplication(&Application);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

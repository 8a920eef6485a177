// Runs the model-based test of the protocol document with its steps chosen by the input: one byte per choice, the
// run ends when the bytes do. Every step is checked against the reference model (see ProtocolSteps).

#include "FuzzSupport.h"
#include "ProtocolSteps.h"

#include "common/SleepRecorder.h"
#include "orra/RecordingApplication.h"
#include "plugin/QuillonModulesPlugin.h"
#include "support/PluginApplication.h"

#include <QTemporaryDir>

#include <cstdint>

namespace {

Orra::RecordingApplication Application;

// A run of a fuzzer input stays short; the seeded run in the test suite and its long form go further.
constexpr int MaxSteps = 300;

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::EnsureApplication();
    static Common::SleepRecorder noWaiting;
    SetApplication(&Application);
    QuillonModulesPlugin().Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTemporaryDir folder;
    Application.SetBaseDirectory(folder.filePath(QStringLiteral("workspace")).toStdWString());
    std::size_t next = 0;
    ProtocolSteps steps(folder.filePath(QStringLiteral("workspace")),
                        [&](unsigned) -> std::optional<unsigned> {
                            if (next >= size)
                                return std::nullopt;
                            return data[next++];
                        });
    const QString failure = steps.Run(MaxSteps);
    Fuzz::Check(failure.isEmpty(), "the protocol document follows the reference model", failure);
    Application.ClearRecords();
    Fuzz::FlushEvents();
    return 0;
}

/*
 * Helpers shared by the fuzz targets. EnsureApplication creates a single QApplication on the
 * offscreen platform, and a fatal Qt message then ends the run through Fail. FlushEvents delivers
 * posted events between runs. The two decoders turn input bytes into wide text. Fail prints the
 * broken property and aborts.
 */
#include "FuzzSupport.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Fuzz {

void EnsureApplication()
{
    if (QApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg)
            Fail("Qt reports no fatal error", message);
    });
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // The QApplication is never deleted. argc and argv are static because Qt requires them to stay
    // valid for the application's whole life.
    new QApplication(argc, argv);
}

void FlushEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::wstring Utf8Text(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).toStdWString();
}

std::wstring RawWideText(const std::uint8_t* data, std::size_t size)
{
    // Bytes short of a full four are dropped: 10 bytes give 2 characters.
    std::wstring text(size / sizeof(std::uint32_t), L'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t unit = 0;
        std::memcpy(&unit, data + i * sizeof(unit), sizeof(unit));
        // The modulo keeps every unit a code point: 0x110001 becomes 1.
        text[i] = static_cast<wchar_t>(unit % 0x110000);
    }
    return text;
}

void Fail(const char* property, const QString& detail)
{
    std::fprintf(stderr, "property broken: %s\n%s\n", property, qPrintable(detail));
    std::abort();
}

}

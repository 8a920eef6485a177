// Loads fuzzed value texts into the three feature dialogs and composes the value again. Checks that the composed
// text is well formed (entries of table rows, in table order, counts within their limits) and that it loads back
// into a new dialog to the same text.
//
// Input: byte 0 picks the dialog (bits 0-1), the text decoding (bit 7) and whether the count cells are then
// overwritten with two 32-bit integers taken from the next eight bytes (bit 6), as if typed into the table; the
// rest is the value text.

#include "FuzzSupport.h"

#include "features/FeaturesTypeDialog.h"
#include "features/FeaturesnocountsTypeDialog.h"
#include "features/FingerprintFeaturesTypeDialog.h"
#include "orra/RecordingApplication.h"
#include "support/PluginApplication.h"
#include "table/InMemoryDataProvider.h"
#include "table/TableModel.h"
#include "table/TableView.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace {

// KindCount is both the modulus for the kind byte and the size of the per-kind name cache.
enum Kind { Counted, Uncounted, Fingerprint, KindCount };

// Names a dictionary adds: one that repeats a built-in row and two the fingerprint dialog keeps.
const char* const Dictionary = "FUNCTION HB_ACCEPTOR\nFUNCTION CUSTOM_X\nFUNCTION HALOGEN\nFUNCTION CUSTOM_Z\n";

// One recording application for the whole process; its base directory is set once at start-up.
Orra::RecordingApplication Application;

// Each dialog is built with no parent, an empty value and no supporter data, so only LoadValue
// gives it content.
std::unique_ptr<FeatureTableDialog> MakeDialog(Kind kind)
{
    switch (kind) {
    case Counted:
        return std::make_unique<FeaturesTypeDialog>(nullptr, ParameterType(L"FeaturesType"), QString(),
                                                    std::vector<Vesk::ParameterData>());
    case Uncounted:
        return std::make_unique<FeaturesnocountsTypeDialog>(nullptr, ParameterType(L"FeaturesnocountsType"), QString(),
                                                            std::vector<Vesk::ParameterData>());
    default:
        return std::make_unique<FingerprintFeaturesTypeDialog>(nullptr, ParameterType(L"FingerprintfeaturesType"),
                                                               QString(), std::vector<Vesk::ParameterData>());
    }
}

// The provider is reached through the dialog's TableView child and that view's model.
InMemoryDataProvider& ProviderOf(const FeatureTableDialog& dialog)
{
    return dialog.findChild<TableView*>()->GetTableModel()->GetDataProvider();
}

// Row names are read once per kind from a fresh dialog's name column and reused for every later
// input.
const QStringList& RowNames(Kind kind)
{
    static QStringList names[KindCount];
    if (names[kind].isEmpty()) {
        const auto dialog = MakeDialog(kind);
        const InMemoryDataProvider& provider = ProviderOf(*dialog);
        for (int row = 0; row < provider.GetRowCount(); ++row)
            names[kind] << QString::fromStdWString(provider.GetCellInfoText(row, 0));
    }
    return names[kind];
}

// Exactly one character from lowest to 5: with lowest 1, "3" passes while "0", "05", "-1" and "6"
// fail.
bool IsCount(const QString& text, int lowest)
{
    return text.size() == 1 && text.at(0) >= QLatin1Char('0' + lowest) && text.at(0) <= QLatin1Char('5');
}

void CheckWellFormed(Kind kind, const QString& value)
{
    // An empty value, such as one composed when no row is selected, is well formed.
    if (value.isEmpty())
        return;
    const QStringList& rows = RowNames(kind);
    int row = -1;
    for (const QString& entry : value.split(QLatin1Char(','))) {
        const QStringList words = entry.split(QLatin1Char(' '));
        Fuzz::Check(words.size() == (kind == Counted ? 3 : 1), "an entry is a name, with two counts where counted", value);
        // The search starts past the previous match, so entries must name ever later rows: with
        // rows A, B, C the value "B,A" fails at A, and "A,A" fails too.
        row = rows.indexOf(words.first(), row + 1);
        Fuzz::Check(row >= 0, "entries name rows, in table order", value);
        if (kind == Counted) {
            // The counts are single digits here, so comparing them as strings gives their numeric
            // order.
            Fuzz::Check(IsCount(words[1], 0) && IsCount(words[2], 1) && words[2] >= words[1],
                        "counts lie within 0..5 and 1..5, the maximum not below the minimum", value);
        }
    }
}

// Raw integers such as -7 or 2147483647 go into the count cells of checked rows, and the composed
// text must still show counts within limits.
void SetSelectedCounts(const FeatureTableDialog& dialog, int minimum, int maximum)
{
    InMemoryDataProvider& provider = ProviderOf(dialog);
    for (int row = 0; row < provider.GetRowCount(); ++row) {
        if (provider.GetCellCheckState(row, 0) == CheckState::Selected) {
            provider.SetCellData(row, 1, minimum);
            provider.SetCellData(row, 2, maximum);
        }
    }
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::EnsureApplication();
    static QTemporaryDir base;
    // The dictionary goes to Quillon/conf under a base directory that lives for the whole process,
    // and the application is given that base before it is installed.
    QDir(base.path()).mkpath(QStringLiteral("Quillon/conf"));
    QFile file(QDir(base.path()).filePath(QStringLiteral("Quillon/conf/Dictionary.chm")));
    if (!file.open(QIODevice::WriteOnly) || file.write(Dictionary) < 0)
        Fuzz::Fail("the dictionary can be written", file.fileName());
    file.close();
    Application.SetBaseDirectory(base.path().toStdWString());
    SetApplication(&Application);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Bits 0-1 give 0 to 3, and the modulus folds 3 onto Counted: 0x03 and 0x00 both pick the
    // counted dialog.
    const Kind kind = static_cast<Kind>((data[0] & 3) % KindCount);
    const bool rawWide = data[0] & 0x80;
    // Counts are taken only for the counted dialog and only when eight bytes follow the kind byte;
    // otherwise bit 6 is ignored and those bytes remain text.
    const bool setCounts = kind == Counted && (data[0] & 0x40) && size >= 9;
    int counts[2] = {0, 0};
    std::size_t textStart = 1;
    if (setCounts) {
        // The two integers are copied in the host's byte order: minimum first, then maximum.
        std::memcpy(counts, data + 1, sizeof(counts));
        textStart += sizeof(counts);
    }
    const std::wstring text = rawWide ? Fuzz::RawWideText(data + textStart, size - textStart)
                                      : Fuzz::Utf8Text(data + textStart, size - textStart);

    QString value;
    {
        const auto dialog = MakeDialog(kind);
        // LoadValue must answer true for any text, however malformed.
        Fuzz::Check(dialog->LoadValue(text), "LoadValue answers true");
        if (setCounts)
            SetSelectedCounts(*dialog, counts[0], counts[1]);
        value = QString::fromStdWString(dialog->BuildValue());
    }
    CheckWellFormed(kind, value);
    {
        const auto dialog = MakeDialog(kind);
        // The answer of the second load is not checked; only the text it composes is compared.
        dialog->LoadValue(value.toStdWString());
        const QString again = QString::fromStdWString(dialog->BuildValue());
        Fuzz::Check(again == value, "the composed text loads back to the same text", value + QStringLiteral("\n") + again);
    }
    Fuzz::FlushEvents();
    return 0;
}

/*
 * Explains, for one protocol row, why its value cannot be used or will not stay as written.
 * ReasonFor runs the checks in a fixed order and returns the first reason found: the row is not
 * editable, it names an unknown supporter, it sits in a dependency cycle, then checks chosen by
 * the type's family source (dictionary, query file or window query, count bounds, structure), then
 * what OK in the row's dialog would store, and last whether the cell still offers the value. The
 * dictionary reason, each query file's reason and feature count, and the cycle table are worked
 * out on first use and then kept in members. Later calls on the same finder reuse these results,
 * and ConsultedFiles lists the files read so far.
 */
#include "app/protocol/ReasonFinder.h"

#include "app/protocol/BasePaths.h"
#include "app/protocol/CellWidget.h"
#include "app/protocol/ParameterEditing.h"
#include "app/protocol/ProtocolModel.h"

#include "chem/ChemDoc.h"
#include "chem/ExperimentOrraTools.h"
#include "chem/FeatureDictionary.h"
#include "chem/Molecule.h"
#include "chem/MoleculeDataObject.h"
#include "chem/QueryFeatureCount.h"
#include "chem/QueryFileFeatures.h"
#include "chem/TreeIterator.h"
#include "chem/TreeRoot.h"
#include "common/Exception.h"
#include "common/Path.h"
#include "common/StringUtils.h"
#include "common/TextConversion.h"
#include "orra/IApplication.h"
#include "orra/IApplicationServices.h"
#include "parameters/ParameterData.h"
#include "parameters/ParameterDialog.h"
#include "parameters/ParameterFamily.h"
#include "parameters/PropertyEditorBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

using Derivation = ParameterFamily::Derivation;
using Source = ParameterFamily::Source;

// A type that no family knows has no source, so ReasonFor runs none of the source checks for it.
Source SourceOf(const std::wstring& type)
{
    const ParameterFamily* family = ParameterFamily::Find(type);
    return family ? family->source : Source::None;
}

// A type that no family knows counts as Kept, so ReasonFor skips the check for a choice that is no
// longer offered.
Derivation DerivationOf(const std::wstring& type)
{
    const ParameterFamily* family = ParameterFamily::Find(type);
    return family ? family->derivation : Derivation::Kept;
}

// An empty origin marker stands for a query file as well.
bool MarksQueryFile(const std::wstring& originMarker)
{
    // Any other marker names a query that is open in a molecule window, and WindowQueryReason
    // looks it up by name.
    return originMarker.empty() || originMarker == ParameterFamily::FileOriginMarker;
}

QString Quoted(const std::wstring& text)
{
    return QLatin1Char('"') + QString::fromStdWString(text) + QLatin1Char('"');
}

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString QuotedPath(const QString& path)
{
    // Native separators, so the path in the message reads as the platform writes paths.
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

// A bound as the combination count reads it: a whole number within int, blanks around it allowed.
bool ReadBound(const std::wstring& text, int& bound)
{
    return StringUtils::StringToInteger(Common::ToSString(text).c_str(), bound);
}

// What is wrong with a bound the count cannot read: digits beyond the range of a whole number are named as such.
QString UnreadableBound(const std::wstring& text)
{
    const QString trimmed = QString::fromStdWString(text).trimmed();
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    // Text that passes this pattern but could not be read lies out of int range, and its sign
    // picks the side. For example, " -99999999999 " trims to a match that starts with '-', so it
    // is reported as too small. "1.5" fails the pattern and is reported as not a whole number.
    if (!digits.match(trimmed).hasMatch())
        return QStringLiteral("is not a whole number");
    if (trimmed.startsWith(QLatin1Char('-')))
        return QStringLiteral("is too small; the smallest whole number is %1").arg(std::numeric_limits<int>::min());
    return QStringLiteral("is too large; the largest whole number is %1").arg(std::numeric_limits<int>::max());
}

// Why the dialog turns one entry of the value into another, told from their words.
QString ChangeReason(const QString& entry, const QString& stored)
{
    // Splitting on spaces with SkipEmptyParts makes runs of blanks compare equal, so "Ring  1" and
    // "Ring 1" give "blanks tidied". "Ring" stored as "Ring 1 2" starts with the same words, so it
    // gives "the counts left out are written".
    const QStringList from = entry.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList to = stored.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (from == to)
        return QStringLiteral("blanks tidied");
    if (to.size() > from.size() && to.mid(0, from.size()) == from)
        return QStringLiteral("the counts left out are written");
    if (from.size() > to.size() && from.mid(0, to.size()) == to)
        return QStringLiteral("the dialog keeps the name only");
    return QStringLiteral("the table holds no such counts");
}

// The count multiplies n·(n−1)·…·(n−k+1) in a double before dividing; for the largest k it overflows first.
bool TermOverflows(int features, int maximum)
{
    // The expression lgamma(n+1) − lgamma(n−k+1) is ln(n!/(n−k)!), the log of the product the
    // count builds. With 170 features and a maximum of 170 it is about 706.6, below ln(DBL_MAX) ≈
    // 709.8. With 171 and 171 it is about 711.7, which overflows.
    const double logProduct = std::lgamma(features + 1.0) - std::lgamma(features - maximum + 1.0);
    return logProduct > std::log(std::numeric_limits<double>::max());
}

// The structure lookup takes the first molecule with the title: bonds picked in the others are not used. Only the
// top of each document is looked at, so no molecule builds its atoms for the count.
std::size_t MoleculesTitled(Orra::IApplication& application, const std::string& title)
{
    std::size_t count = 0;
    // Null documents are skipped, and only the direct children of each tree root are compared by
    // label.
    for (const auto& document : application.GetWindowDocuments()) {
        if (!document)
            continue;
        const TreeRoot& root = *document->GetTreeRoot();
        for (std::size_t i = 0; i < root.GetChildCount(); ++i) {
            const Object* child = root.GetChild(i);
            count += child->IsA(Molecule::classType) && child->GetLabel() == title ? 1 : 0;
        }
    }
    return count;
}

// A data object stands for a structure only while it holds exactly one molecule.
bool HoldsOneMolecule(const boost::shared_ptr<IDataObject>& object)
{
    const auto* data = dynamic_cast<const MoleculeDataObject*>(object.get());
    if (!data || !data->GetChemDoc())
        return false;
    DescendentIterator walk(data->GetChemDoc()->GetTreeRoot(), Molecule::classType, false, Iterator::Ignore);
    // The first GetNext must find a molecule and the second must find none; zero molecules or two
    // or more molecules both give false.
    return walk.GetNext() && !walk.GetNext();
}

// For each row, the rows of the dependency cycle it takes part in (empty when none), in protocol order. Strongly
// connected components (Tarjan), on a stack of its own: a protocol may chain thousands of parameters.
std::vector<std::vector<int>> DependencyCycles(const ProtocolModel& model)
{
    // Edges run from a row to each of its supporters. index is the visit order, and low is the
    // smallest index reachable through the rows still on the stack; both start at -1 and 0
    // respectively.
    const int rows = model.rowCount();
    std::vector<int> index(static_cast<std::size_t>(rows), -1);
    std::vector<int> low(static_cast<std::size_t>(rows), 0);
    std::vector<bool> onStack(static_cast<std::size_t>(rows), false);
    std::vector<int> stack;
    std::vector<std::vector<int>> cycles(static_cast<std::size_t>(rows));
    struct Visit
    {
        int row;
        std::size_t nextSupporter;
    };
    // These are explicit depth-first frames. Each frame holds its row and the position of the next
    // supporter name to try, so the search can resume where it left off after a child finishes.
    std::vector<Visit> path;
    int counter = 0;
    const auto enter = [&](int row) {
        index[row] = low[row] = counter++;
        stack.push_back(row);
        onStack[row] = true;
        path.push_back({row, 0});
    };
    for (int start = 0; start < rows; ++start) {
        if (index[start] >= 0)
            continue;
        enter(start);
        while (!path.empty()) {
            const int row = path.back().row;
            const std::vector<std::wstring>& names = model.GetParameter(row).GetSupporterNames();
            if (path.back().nextSupporter < names.size()) {
                // A name that the model does not define gives -1 and is skipped here;
                // UnknownSupporterReason reports it before the cycle check runs.
                const int supporter = model.FindRow(names[path.back().nextSupporter++]);
                if (supporter >= 0 && index[supporter] < 0)
                    enter(supporter);
                else if (supporter >= 0 && onStack[supporter])
                    low[row] = std::min(low[row], index[supporter]);
                continue;
            }
            // Once all of a row's supporters are tried, its low passes up to the frame that
            // entered it.
            path.pop_back();
            if (!path.empty())
                low[path.back().row] = std::min(low[path.back().row], low[row]);
            // Only the row whose low equals its own index is the root of a component; it pops the
            // stack down to and including itself.
            if (low[row] != index[row])
                continue;
            std::vector<int> component;
            int member = -1;
            while (member != row) {
                member = stack.back();
                stack.pop_back();
                onStack[member] = false;
                component.push_back(member);
            }
            // A component of one row is a cycle only when that row lists its own name among its
            // supporters.
            const std::vector<std::wstring>& own = model.GetParameter(row).GetSupporterNames();
            const bool selfLoop = std::find(own.begin(), own.end(), model.GetParameter(row).GetName()) != own.end();
            if (component.size() < 2 && !selfLoop)
                continue;
            // Every member gets the same sorted list. For example, rows 3 and 1 that depend on
            // each other both get [1, 3].
            std::sort(component.begin(), component.end());
            for (int part : component)
                cycles[part] = component;
        }
    }
    return cycles;
}

}

ReasonFinder::ReasonFinder(const ProtocolModel& model, Orra::IApplication& application)
    : m_model(model)
    , m_application(application)
{
}

ReasonFinder::~ReasonFinder() = default;

std::wstring ReasonFinder::ReasonFor(int row)
{
    const Vesk::Parameter& parameter = m_model.GetParameter(row);
    const std::wstring type = parameter.GetType().GetDatasetSupportersType();
    // A read-only row gets only this message; none of the other checks run for it.
    if (!m_model.IsEditable(row))
        return QStringLiteral("No editor supports the type %1; the value is read-only.").arg(Quoted(type)).toStdWString();
    QString reason = UnknownSupporterReason(row);
    // The cycle check runs only when every supporter name is known.
    if (reason.isEmpty())
        reason = CycleReason(row);
    if (!reason.isEmpty())
        return reason.toStdWString();
    const std::vector<Vesk::ParameterData> supporters = m_model.GetSupporterData(row);
    // The first supporter is the query or structure parameter that the source checks read.
    const Vesk::ParameterData* first = supporters.empty() ? nullptr : &supporters.front();
    const Source source = SourceOf(type);
    if (source == Source::Dictionary)
        reason = DictionaryReason();
    else if (source == Source::OwnQuery)
        reason = QueryReason(parameter.GetValue(), parameter.GetSelectionData());
    else if (source == Source::SupporterQuery || source == Source::SupporterQueryBounds)
        reason = SupporterQueryReason(first);
    // The bounds are checked only when the query itself gave no reason. The next else-if pairs
    // with this if, so a structure source is always checked.
    if (reason.isEmpty() && source == Source::SupporterQueryBounds)
        reason = BoundsReason(supporters);
    else if (source == Source::SupporterStructure)
        reason = StructureReason(first);
    // The dialog check applies only to dictionary types and the query list type, and only when no
    // earlier check found a reason.
    if (reason.isEmpty() && (source == Source::Dictionary || type == ParameterFamily::QueryList))
        reason = DialogReason(row);
    if (reason.isEmpty() && DerivationOf(type) == Derivation::Chosen)
        reason = NotOfferedReason(row);
    return reason.toStdWString();
}

QStringList ReasonFinder::ConsultedFiles() const
{
    // The dictionary comes first, followed by every query file already looked at, including ones
    // that did not exist or could not be read.
    QStringList files;
    if (!m_dictionaryFile.isEmpty())
        files << m_dictionaryFile;
    for (const auto& queryFile : m_queryFileReasons)
        files << queryFile.first;
    return files;
}

QString ReasonFinder::UnknownSupporterReason(int row) const
{
    for (const std::wstring& name : m_model.GetParameter(row).GetSupporterNames()) {
        // Only the first unknown name is reported.
        if (m_model.FindRow(name) < 0)
            return QStringLiteral("Depends on %1, which the protocol does not define.").arg(Quoted(name));
    }
    return {};
}

QString ReasonFinder::CycleReason(int row)
{
    // The cycle table is built on the first call and reused for every later row.
    if (!m_cycles)
        m_cycles = DependencyCycles(m_model);
    const std::vector<int>& cycle = (*m_cycles)[static_cast<std::size_t>(row)];
    if (cycle.empty())
        return {};
    QStringList names;
    for (int part : cycle)
        names << Quoted(m_model.GetParameter(part).GetName());
    return QStringLiteral("Depends on itself through the cycle of %1; its value cannot be worked out.")
        .arg(names.join(QStringLiteral(", ")));
}

QString ReasonFinder::DictionaryReason()
{
    // The scan runs once per finder. The reason is set empty before scanning, so a clean scan is
    // remembered as no reason.
    if (m_dictionaryReason)
        return *m_dictionaryReason;
    boost::shared_ptr<Orra::IDirectoryProvider> provider;
    m_application.GetDirectoryProvider(provider);
    // Without a directory provider, the path starts from an empty base directory.
    Path directory(provider ? provider->GetBaseDirectory() : std::wstring(), std::wstring());
    directory.Append(L"Quillon", true).Append(L"conf", true);
    m_dictionaryFile = QString::fromStdWString(directory.AsWString()) + QStringLiteral("/Dictionary.chm");
    m_dictionaryReason = QString();
    try {
        // The scanned dictionary is discarded; all that matters here is whether scanning throws.
        FeatureDictionary().Scan(directory, L"Dictionary.chm", true);
    } catch (const Common::Exception& failure) {
        m_dictionaryReason = QString::fromStdWString(failure.GetMessageText()) +
                             QStringLiteral(" The feature cells cannot be opened until it is fixed.");
    }
    return *m_dictionaryReason;
}

QString ReasonFinder::QueryReason(const std::wstring& value, const std::wstring& originMarker)
{
    // No query (the blank choice) is a choice of its own; only the dependants say so.
    const QString text = QString::fromStdWString(value);
    if (text.trimmed().isEmpty())
        return {};
    if (MarksQueryFile(originMarker))
        return QueryFileReason(text);
    return WindowQueryReason(text);
}

QString ReasonFinder::SupporterQueryReason(const Vesk::ParameterData* query)
{
    if (!query)
        return QStringLiteral("Names no query parameter it depends on.");
    // A supporter with a blank value gets this message instead of the query's own silence about
    // blanks.
    if (QString::fromStdWString(query->GetValueText()).trimmed().isEmpty())
        return QStringLiteral("No query is chosen in %1.").arg(Quoted(query->GetName()));
    return QueryReason(query->GetValueText(), query->GetOriginMarker());
}

QString ReasonFinder::LocatedQueryFile(const QString& value)
{
    boost::shared_ptr<Orra::IDirectoryProvider> provider;
    m_application.GetDirectoryProvider(provider);
    return BasePaths::Located(provider ? QString::fromStdWString(provider->GetBaseDirectory()) : QString(), value);
}

QString ReasonFinder::QueryFileReason(const QString& value)
{
    const QString path = LocatedQueryFile(value);
    // Reasons are kept per located path, so two values that resolve to the same file share one
    // read.
    const auto known = m_queryFileReasons.find(path);
    if (known != m_queryFileReasons.end())
        return known->second;
    int features = 0;
    // The feature count is stored beside the reason, so QueryFeatureCount can reuse it without
    // reading the file again.
    m_queryFileReasons[path] = ReadQueryFile(path, features);
    m_queryFileFeatures[path] = features;
    return m_queryFileReasons[path];
}

QString ReasonFinder::ReadQueryFile(const QString& path, int& features) const
{
    const QFileInfo info(path);
    const QString file = QStringLiteral("Query file %1").arg(QuotedPath(path));
    if (!info.exists())
        return file + QStringLiteral(" does not exist.");
    if (info.isDir())
        return file + QStringLiteral(" is a folder.");
    // FIFOs and devices are never read: opening one could block.
    if (!info.isFile())
        return file + QStringLiteral(" is not a regular file.");
    // Opening the file first lets a permission or read failure be reported in Qt's own words
    // before the feature reader runs.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        return file + QStringLiteral(" cannot be read: %1.").arg(probe.errorString());
    probe.close();
    // Counted as the plug-in's editors count them.
    features = static_cast<int>(ReadQueryFileFeatures(QFile::encodeName(path).toStdString()).size());
    if (features == 0)
        return file + QStringLiteral(" has no FIT line with features; the query has no features.");
    return {};
}

QString ReasonFinder::BoundsReason(const std::vector<Vesk::ParameterData>& supporters)
{
    // The supporters are read by position: 0 is the query, 1 the minimum and 2 the maximum.
    if (supporters.size() < 3)
        return QStringLiteral("Names no minimum and maximum to count between; the count is 0.");
    const Vesk::ParameterData& low = supporters[1];
    const Vesk::ParameterData& high = supporters[2];
    const auto say = [](bool isMinimum, const Vesk::ParameterData& bound, const QString& shown, const QString& what) {
        return QStringLiteral("The %1 %2 (%3) %4; the count is 0.")
            .arg(isMinimum ? QStringLiteral("minimum") : QStringLiteral("maximum"), shown, Quoted(bound.GetName()),
                 what);
    };
    int minimum = 0;
    int maximum = 0;
    // The checks run in order, and the first one that fails decides the message. For example,
    // minimum "2" with maximum "0" gives "The maximum 0 ("…") is below 1". With 4 features,
    // minimum 3 and maximum 2, the message is "is above the maximum 2".
    if (!ReadBound(low.GetValueText(), minimum))
        return say(true, low, Quoted(low.GetValueText()), UnreadableBound(low.GetValueText()));
    if (!ReadBound(high.GetValueText(), maximum))
        return say(false, high, Quoted(high.GetValueText()), UnreadableBound(high.GetValueText()));
    const QString belowOne = QStringLiteral("is below 1");
    if (minimum < 1)
        return say(true, low, QString::number(minimum), belowOne);
    if (maximum < 1)
        return say(false, high, QString::number(maximum), belowOne);
    const int features = QueryFeatureCount(supporters.front());
    // A query whose features could not be counted gives no bounds reason here.
    if (features <= 0)
        return {};
    const QString aboveFeatures = QStringLiteral("is above the query's %1 features").arg(features);
    if (minimum > features)
        return say(true, low, QString::number(minimum), aboveFeatures);
    if (maximum > features)
        return say(false, high, QString::number(maximum), aboveFeatures);
    if (minimum > maximum)
        return say(true, low, QString::number(minimum), QStringLiteral("is above the maximum %1").arg(maximum));
    if (TermOverflows(features, maximum))
        return QStringLiteral("C(%1, %2) is beyond the range of a double; the count is 0.").arg(features).arg(maximum);
    return {};
}

int ReasonFinder::QueryFeatureCount(const Vesk::ParameterData& query)
{
    const std::wstring& marker = query.GetOriginMarker();
    const QString text = QString::fromStdWString(query.GetValueText());
    if (MarksQueryFile(marker)) {
        // This call fills m_queryFileFeatures for the located path as a side effect. A file that
        // could not be read leaves 0 there.
        QueryFileReason(text);
        return m_queryFileFeatures[LocatedQueryFile(text)];
    }
    Object* window = ExperimentOrraTools::FindObject(m_application, text.toStdWString());
    return CountQueryFeatures(window);
}

QString ReasonFinder::WindowQueryReason(const QString& name) const
{
    Object* query = ExperimentOrraTools::FindObject(m_application, name.toStdWString());
    if (!query)
        return QStringLiteral("The query \"%1\" is not open in a molecule window.").arg(name);
    if (CountQueryFeatures(query) == 0)
        return QStringLiteral("The query \"%1\" has no features.").arg(name);
    return {};
}

QString ReasonFinder::StructureReason(const Vesk::ParameterData* structure) const
{
    if (!structure)
        return QStringLiteral("Names no structure parameter it depends on.");
    const std::wstring& name = structure->GetValueText();
    if (QString::fromStdWString(name).trimmed().isEmpty())
        return QStringLiteral("No structure is chosen in %1.").arg(Quoted(structure->GetName()));
    if (const Molecule* found = ExperimentOrraTools::FindMolecule(m_application, name)) {
        // The label of the molecule that was found is counted across every window. Two or more
        // molecules sharing it means that only the first is used.
        const std::size_t titled = MoleculesTitled(m_application, found->GetLabel());
        if (titled < 2)
            return {};
        return QStringLiteral("%1 records are titled %2; the first is used.")
            .arg(titled)
            .arg(QString::fromStdString(found->GetLabel()));
    }
    // When no molecule has that name, the data object named by the origin marker still counts as
    // the structure if it holds exactly one molecule.
    if (HoldsOneMolecule(ExperimentOrraTools::FindDataObject(m_application, structure->GetOriginMarker())))
        return {};
    return QStringLiteral("The structure %1 is not open in a molecule window.").arg(Quoted(name));
}

QString ReasonFinder::DialogReason(int row) const
{
    const Vesk::Parameter& parameter = m_model.GetParameter(row);
    const QString value = QString::fromStdWString(parameter.GetValue());
    if (value.isEmpty())
        return {};
    try {
        const std::unique_ptr<PropertyEditorBase> editor = ParameterEditing::CreateEditor(m_model, row);
        if (!editor)
            return {};
        // A fresh dialog for each text, filled as opening it fills it.
        const auto storedByOK = [&](const QString& text) -> std::optional<QString> {
            const boost::shared_ptr<ParameterDialog> dialog = editor->CreateParameterDialog(
                &m_application, nullptr, parameter.GetType(), text, m_model.GetSupporterData(row), {}, {});
            if (!dialog)
                return std::nullopt;
            dialog->LoadValue(text.toStdWString());
            return dialog->ComposeValue();
        };
        const std::optional<QString> whole = storedByOK(value);
        // When the whole value survives OK unchanged, the dialog has nothing to explain.
        if (!whole || *whole == value)
            return {};
        const auto stores = [&whole](const QString& why) {
            return QStringLiteral("OK in the dialog stores ") +
                   (whole->isEmpty() ? QStringLiteral("an empty value") : Quoted(*whole)) + QStringLiteral(" (") + why +
                   QStringLiteral(").");
        };
        // The query list dialog only tidies; building it for single entries would move where its file dialog starts.
        if (SourceOf(parameter.GetType().GetDatasetSupportersType()) != Source::Dictionary)
            return stores(QStringLiteral("the list is tidied: empty entries and blanks around entries go"));
        QStringList changes;
        QStringList kept;
        bool blankEntries = false;
        // Each non-blank comma entry goes through its own fresh dialog. When no dialog is built,
        // the entry counts as unchanged. For example, "Ring, ,Donor" flags the blank entry and
        // explains "Ring" on its own.
        for (const QString& entry : value.split(QLatin1Char(','))) {
            if (entry.trimmed().isEmpty()) {
                blankEntries = true;
                continue;
            }
            const QString alone = storedByOK(entry).value_or(entry);
            if (alone.isEmpty())
                changes << QStringLiteral("%1 is dropped: the dialog lists no such feature").arg(Quoted(entry));
            else if (alone != entry)
                changes << QStringLiteral("%1 becomes %2: %3")
                               .arg(Quoted(entry), Quoted(alone), ChangeReason(entry, alone));
            if (!alone.isEmpty())
                kept << alone;
        }
        // If the kept entries, joined, differ from what the whole value stores, the dialog has
        // reordered or merged them. If they match, only the dropped blanks remain to mention.
        if (kept.join(QLatin1Char(',')) != *whole)
            changes << QStringLiteral("the entries are put in the dialog's order, each once");
        else if (blankEntries)
            changes << QStringLiteral("empty entries are dropped");
        return stores(changes.join(QStringLiteral("; ")));
    } catch (const std::exception&) {
        // The dialog cannot be built (an unreadable dictionary, for one): the dictionary's reason says why.
        return {};
    }
}

QString ReasonFinder::NotOfferedReason(int row) const
{
    const Vesk::Parameter& parameter = m_model.GetParameter(row);
    const QString value = QString::fromStdWString(parameter.GetValue());
    if (value.trimmed().isEmpty())
        return {};
    // The choices come from the cell widget a fresh editor builds, exactly as the cell would offer them now.
    try {
        const std::unique_ptr<PropertyEditorBase> editor = ParameterEditing::CreateEditor(m_model, row);
        QWidget parent;
        // The widget is built under a local parent that lives only until this block ends. No
        // editor or no widget means there is nothing to compare against.
        QWidget* widget = editor ? editor->CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem()) : nullptr;
        if (!widget || CellWidget(widget).Offers(value))
            return {};
    } catch (const std::exception&) {
        return {};
    }
    QStringList supporters;
    for (const std::wstring& name : parameter.GetSupporterNames())
        supporters << Quoted(name);
    // For example, the message reads: "Donor" is kept, but "Query", "Min" no longer offers it.
    return QStringLiteral("%1 is kept, but %2 no longer offers it")
        .arg(Quoted(value), supporters.join(QStringLiteral(", ")));
}

/*
 * Offers molecule-naming parameters a drop-down of the molecules open in the application's
 * molecule windows, followed by an "Open File…" entry. SetApplication registers the editor's
 * creator with the editor factory once and sets the application that MoleculeNames, CreateEditor
 * and OpenFile all read; without one, no molecules are offered. CreateEditor fills the list and
 * flags a value that is not offered. UpdateValue runs OpenFile when "Open File…" is picked: it
 * opens files through the main window, waits if needed for the first molecule to be read, rebuilds
 * the list and selects that molecule.
 */
#include "app/shell/MoleculeChoiceEditor.h"

#include "app/documents/DocumentReader.h"
#include "app/documents/OpenedFile.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"

#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/TreeRoot.h"
#include "parameters/ParameterType.h"
#include "parameters/PropertyEditorCreatorBase.h"
#include "parameters/PropertyEditorFactory.h"

#include <QComboBox>
#include <QEventLoop>
#include <QSet>

#include <new>

namespace {

const wchar_t* const StructureType = L"StructureType";
const wchar_t* const LigandsType = L"LigandsType";

// Shared by every editor and by FirstMoleculeName; set by SetApplication.
HostApplication* g_application = nullptr;

class MoleculeChoiceCreator : public PropertyEditorCreatorBase
{
public:
    PropertyEditorBase* Create(const ParameterType& type, const QVariant& value) override
    {
        // The nothrow form hands the factory null when allocation fails, instead of throwing.
        return new (std::nothrow) MoleculeChoiceEditor(type, value);
    }

    // A default-constructed editor is enough here, because SupportsParameterType reads only the
    // type it is given.
    bool Supports(const ParameterType& type) override { return MoleculeChoiceEditor().SupportsParameterType(type); }
};

bool IsMoleculeDocument(const ChemDoc& document)
{
    // Any document whose path DocumentReader does not take for a query file counts as a molecule
    // document.
    return !DocumentReader::IsQueryFile(QString::fromStdWString(document.GetFilePath()));
}

// The first molecule of a document still being indexed arrives on a later turn of the event loop.
QString FirstMoleculeName(const ChemDoc& document)
{
    const TreeRoot& root = *document.GetTreeRoot();
    // Only an empty tree waits, and only while its file is still being read; the nested loop ends
    // on the first batch of molecules, the end of reading, or the file object's destruction.
    if (root.GetChildCount() == 0) {
        OpenedFile* file = g_application ? g_application->FileOf(document) : nullptr;
        if (file && !file->IsFinished()) {
            QEventLoop wait;
            QObject::connect(file, &OpenedFile::moleculesAdded, &wait, &QEventLoop::quit);
            QObject::connect(file, &OpenedFile::finished, &wait, &QEventLoop::quit);
            QObject::connect(file, &QObject::destroyed, &wait, &QEventLoop::quit);
            wait.exec();
        }
    }
    // This is the first child's label whatever its type, and empty when reading ended with no
    // children.
    const Object* first = root.GetChildCount() > 0 ? root.GetChild(0) : nullptr;
    return first ? QString::fromStdString(first->GetLabel()) : QString();
}

}

const QString MoleculeChoiceEditor::OpenFileChoice = QStringLiteral("Open File…");

MoleculeChoiceEditor::MoleculeChoiceEditor() = default;

MoleculeChoiceEditor::MoleculeChoiceEditor(const ParameterType& type, const QVariant& value)
    : PEList(type, value, false)
{
}

MoleculeChoiceEditor::~MoleculeChoiceEditor() = default;

void MoleculeChoiceEditor::SetApplication(HostApplication* application)
{
    // The factory keeps its creators for the whole process; one of the host's is enough.
    static const bool registered = PropertyEditorFactory::GetInstance().Register(new MoleculeChoiceCreator);
    static_cast<void>(registered);
    g_application = application;
}

HostApplication* MoleculeChoiceEditor::GetApplication()
{
    return g_application;
}

QStringList MoleculeChoiceEditor::MoleculeNames(HostApplication& application)
{
    QStringList names;
    QSet<QString> offered;
    // Names are deduplicated across all documents: if two documents both hold an "aspirin", only
    // the first document's entry is offered.
    for (const auto& document : application.GetWindowDocuments()) {
        if (!document || !IsMoleculeDocument(*document))
            continue;
        const TreeRoot& root = *document->GetTreeRoot();
        // Only the first MostChoicesPerDocument children are examined, so a 5000-record file
        // offers at most its first 1000 molecules; children that are not molecules still count
        // toward the limit.
        const std::size_t count = qMin<std::size_t>(root.GetChildCount(), MostChoicesPerDocument);
        for (std::size_t i = 0; i < count; ++i) {
            const Object* child = root.GetChild(i);
            const QString name = QString::fromStdString(child->GetLabel());
            if (child->IsA(Molecule::classType) && !offered.contains(name)) {
                offered.insert(name);
                names << name;
            }
        }
    }
    return names;
}

bool MoleculeChoiceEditor::SupportsParameterType(const ParameterType& type)
{
    const std::wstring name = type.GetDatasetSupportersType();
    return name == StructureType || name == LigandsType;
}

bool MoleculeChoiceEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    // A new parameter starts empty, and CreateEditor never flags an empty value.
    value.clear();
    secondText.clear();
    return true;
}

QWidget* MoleculeChoiceEditor::CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                                            const QStyleOptionViewItem& option)
{
    QStringList choices = g_application ? MoleculeNames(*g_application) : QStringList();
    const QString value = GetValue().toString();
    // A value that is not offered, such as one from a closed document, stays as the value but gets
    // an error text.
    if (!value.isEmpty() && !choices.contains(value))
        SetErrorText(QStringLiteral("\"%1\" is not open in a molecule window").arg(value).toStdWString());
    // Always the last entry, after every molecule name.
    choices << OpenFileChoice;
    SetItems(choices);
    SetMultiSelect(false);
    return PEList::CreateEditor(parent, receiver, member, option);
}

void MoleculeChoiceEditor::UpdateValue(QWidget* editor)
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    // OpenFile either selects the first newly opened molecule or puts back the previous value.
    if (combo && combo->currentText() == OpenFileChoice)
        OpenFile(*combo);
    // Index -1 occurs when OpenFile restored a value that is not listed and nothing was opened;
    // the old value and its error text then stay unchanged.
    if (combo && combo->currentIndex() < 0)
        return;
    SetErrorText(std::wstring());
    PEList::UpdateValue(editor);
}

QString MoleculeChoiceEditor::AcceptedForm() const
{
    return QStringLiteral("the name of a molecule open in a molecule window (its title, or its document's name)");
}

void MoleculeChoiceEditor::OpenFile(QComboBox& combo)
{
    const QSignalBlocker blocker(&combo);
    // With signals blocked, the combo's changes here emit nothing. The previous value is
    // reselected first, so every early return leaves it showing, or no selection (index -1) when
    // it was not listed.
    combo.setCurrentIndex(combo.findText(GetValue().toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    auto* window = g_application ? qobject_cast<MainWindow*>(g_application->GetMainWidget()) : nullptr;
    if (!window)
        return;
    QString first;
    // The first molecule document that yields a name wins; query files and documents that end up
    // empty are passed over.
    for (const boost::shared_ptr<ChemDoc>& document : window->ChooseAndOpenDocuments()) {
        if (first.isEmpty() && IsMoleculeDocument(*document))
            first = FirstMoleculeName(*document);
    }
    if (first.isEmpty())
        return;
    combo.clear();
    // Rebuilt from the current documents so the newly opened ones appear, with "Open File…" last
    // again.
    combo.addItems(MoleculeNames(*g_application) << OpenFileChoice);
    combo.setCurrentIndex(combo.findText(first, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

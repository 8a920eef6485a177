/*
 * Shows an opened molecule file as a tree and, once the file holds molecules with atoms, adds a
 * drawing pane with a navigation bar, shortcuts and a data-item panel beside it. The tree's
 * current molecule drives the view: navigation and finding call ShowMolecule, which moves the
 * tree, and the tree's currentMoleculeChanged signal reaches FollowCurrentMolecule, which updates
 * the labels and draws, deferring the draw while a key repeats. Signals from the shared OpenedFile
 * feed the progress bar, the problem list, navigation refreshes, filled records, reloads and the
 * release of molecules. Widgets of the drawing pane stay null until AddDrawing creates them, so
 * several methods return early when m_drawing is null.
 */
#include "app/viewer/MoleculeWindow.h"

#include "app/documents/IndexedMolecule.h"
#include "app/documents/MoleculeLibrary.h"
#include "app/documents/OpenedFile.h"
#include "app/records/DataItemFinder.h"
#include "app/records/PathProblem.h"
#include "app/documents/RecordSearch.h"
#include "app/viewer/BackgroundFind.h"
#include "app/viewer/DataItemPanel.h"
#include "app/viewer/DocumentTree.h"
#include "app/viewer/MoleculeDrawing.h"

#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/TreeRoot.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

// A file with thousands of broken records must not bury the window under their messages.
constexpr int MaxProblemsShown = 12;

// Looks at the top of the tree only, so that no molecule has its atoms built for the answer.
bool HasAtoms(const ChemDoc& document)
{
    // Returns true at the first top-level Molecule that has any children; an empty document, or
    // one whose molecules have no children, gives false, and LoadingFinished then adds no drawing.
    const TreeRoot& root = *document.GetTreeRoot();
    for (std::size_t i = 0; i < root.GetChildCount(); ++i) {
        const Object* child = root.GetChild(i);
        if (child->IsA(Molecule::classType) && child->HasChildren())
            return true;
    }
    return false;
}

// The parent owns the button; auto-raise keeps it flat until the pointer is over it.
QToolButton* ArrowButton(Qt::ArrowType arrow, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

}

// m_document is read from m_file in the initializer list, which works because m_file is declared
// before m_document in the class; declaring them the other way round would read a moved-from
// pointer.
MoleculeWindow::MoleculeWindow(std::shared_ptr<OpenedFile> file, QWidget* parent)
    : QWidget(parent)
    , m_file(std::move(file))
    , m_document(m_file->Document())
    , m_tree(new DocumentTree(*m_file))
    , m_splitter(new QSplitter(Qt::Horizontal))
    , m_loadingBar(new QWidget)
    , m_progress(new QProgressBar)
    , m_cancel(new QPushButton(QStringLiteral("Cancel")))
    , m_reload(new QPushButton(QStringLiteral("Reload")))
    , m_problems(new QLabel)
{
    const QString fileName = QFileInfo(m_file->Path()).fileName();
    // A path without a file-name part, such as an empty one, falls back to the document's own
    // name.
    setWindowTitle(fileName.isEmpty() ? QString::fromStdWString(m_document->GetName()) : fileName);
    m_splitter->addWidget(m_tree);
    m_progress->setRange(0, 1000);
    // %p is the percent of the 0–1000 range, so a value of 250 reads "Reading 25%".
    m_progress->setFormat(QStringLiteral("Reading %p%"));
    auto* barLayout = new QHBoxLayout(m_loadingBar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    barLayout->addWidget(m_progress, 1);
    barLayout->addWidget(m_cancel);
    m_problems->setWordWrap(true);
    m_problems->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stays hidden until ShowProblem has something to say.
    m_problems->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_loadingBar);
    layout->addWidget(m_problems);
    auto* reloadRow = new QHBoxLayout;
    reloadRow->setContentsMargins(4, 0, 4, 2);
    reloadRow->addWidget(m_reload);
    reloadRow->addStretch(1);
    layout->addLayout(reloadRow);
    // Shown by FileChanged and hidden again by a successful Reload.
    m_reload->hide();
    connect(m_reload, &QPushButton::clicked, this, &MoleculeWindow::Reload);

    // The first molecule of a file still being read is drawn as soon as it is in.
    if (!m_file->IsFinished())
        AddDrawing();
    // Replays the problems the file already met and connects its signals.
    FollowFile();
    // A file that is already read gets its loading bar hidden and its drawing added here, without
    // waiting for a signal.
    if (m_file->IsFinished())
        LoadingFinished();
}

MoleculeWindow::~MoleculeWindow()
{
    // The application-wide filter is installed together with creating m_drawLater, so that timer
    // tells whether there is one to remove; removing it keeps qApp from calling eventFilter on a
    // window being destroyed.
    if (m_drawLater)
        qApp->removeEventFilter(this);
    // Releases the drawn molecule's hold before the widgets and document go.
    HoldDrawnMolecule(nullptr);
    // The tree and the drawing point into the document, which this window may hold last.
    delete m_splitter;
}

const boost::shared_ptr<ChemDoc>& MoleculeWindow::GetDocument() const
{
    return m_document;
}

const std::shared_ptr<OpenedFile>& MoleculeWindow::File() const
{
    return m_file;
}

DocumentTree* MoleculeWindow::Tree() const
{
    return m_tree;
}

MoleculeDrawing* MoleculeWindow::Drawing() const
{
    return m_drawing;
}

DataItemPanel* MoleculeWindow::DataItems() const
{
    return m_dataItems;
}

QProgressBar* MoleculeWindow::LoadingProgress() const
{
    return m_progress;
}

QPushButton* MoleculeWindow::CancelButton() const
{
    return m_cancel;
}

QPushButton* MoleculeWindow::ReloadButton() const
{
    return m_reload;
}

QString MoleculeWindow::LoadingProblems() const
{
    return m_problems->text();
}

Molecule* MoleculeWindow::CurrentMolecule() const
{
    // Without a drawing this is null even when the tree has a current molecule.
    return m_drawing ? m_tree->CurrentMolecule() : nullptr;
}

QString MoleculeWindow::SharedTitleText() const
{
    return m_titleNote ? m_titleNote->text() : QString();
}

QString MoleculeWindow::PositionText() const
{
    const std::size_t count = MoleculeCount();
    const std::size_t position = CurrentPosition();
    // With 47 molecules and the current at index 11 this gives "12 / 47"; with no current molecule
    // CurrentPosition returns the count and the text is empty.
    return position < count ? QStringLiteral("%1 / %2").arg(position + 1).arg(count) : QString();
}

void MoleculeWindow::ShowPreviousMolecule()
{
    Step(-1);
}

void MoleculeWindow::ShowNextMolecule()
{
    Step(1);
}

QSpinBox* MoleculeWindow::PositionBox() const
{
    return m_jump;
}

QLineEdit* MoleculeWindow::FindBox() const
{
    return m_find;
}

void MoleculeWindow::ShowFirstMolecule()
{
    ShowMoleculeAt(0);
}

void MoleculeWindow::ShowLastMolecule()
{
    // With no molecules this passes -1, which ShowMoleculeAt ignores.
    ShowMoleculeAt(static_cast<long long>(MoleculeCount()) - 1);
}

void MoleculeWindow::ShowMoleculeAt(long long position)
{
    const long long count = static_cast<long long>(MoleculeCount());
    // The count check comes first because std::clamp with an upper bound below the lower one is
    // undefined; with 47 molecules, 99 shows index 46 and -5 shows index 0.
    if (count > 0)
        ShowMolecule(MoleculeAt(static_cast<std::size_t>(std::clamp(position, 0LL, count - 1))));
}

bool MoleculeWindow::FindMolecule(const QString& name)
{
    const std::string wanted = name.trimmed().toStdString();
    const std::size_t count = MoleculeCount();
    if (wanted.empty() || count == 0)
        return false;
    // A query the finder accepts, such as "<IC50> 5.2", starts the background data-item search,
    // whose true means only that it started; any other text is matched against titles here and
    // now.
    const std::optional<DataItemFinder> finder = DataItemFinder::FromQuery(wanted);
    if (finder)
        return FindDataItem(*finder);
    const bool found = FindTitle(wanted);
    if (!found)
        NoteNotFound();
    return found;
}

void MoleculeWindow::NoteNotFound()
{
    // FollowCurrentMolecule clears this note when the next molecule becomes current.
    m_titleNote->setText(tr("not found"));
    m_titleNote->show();
}

bool MoleculeWindow::IsFinding() const
{
    return m_search != nullptr;
}

// A search left behind goes once its thread is done; the window does not wait for it.
void MoleculeWindow::CancelFind()
{
    if (!m_search)
        return;
    // Clearing m_search makes IsFinding false at once; the search object deletes itself through
    // the ended connection made in FindDataItem.
    m_search->Cancel();
    m_search = nullptr;
    m_findProgress->hide();
    m_cancelFind->hide();
}

std::size_t MoleculeWindow::SearchStart() const
{
    // From the molecule after the current one, so that finding again steps to the next match; the current one
    // comes last.
    const std::size_t count = MoleculeCount();
    // With 47 molecules and the current at 46 the search starts at 0, wrapping round; with no
    // current molecule CurrentPosition returns 47 and the search also starts at 0.
    return CurrentPosition() < count ? (CurrentPosition() + 1) % count : 0;
}

bool MoleculeWindow::FindTitle(const std::string& wanted)
{
    // Titles come from the index: no record is parsed to compare.
    const std::size_t count = MoleculeCount();
    const std::size_t start = SearchStart();
    // Two passes over every molecule: exact titles first, then prefixes, so searching "ab" shows a
    // later "ab" rather than an earlier "abc".
    for (bool exact : {true, false}) {
        for (std::size_t step = 0; step < count; ++step) {
            Molecule* molecule = MoleculeAt((start + step) % count);
            const std::string& label = molecule->GetLabel();
            // compare(0, n, wanted) is 0 only when the label begins with wanted; a label shorter
            // than wanted compares unequal.
            if (exact ? label == wanted : label.compare(0, wanted.size(), wanted) == 0) {
                ShowMolecule(molecule);
                return true;
            }
        }
    }
    return false;
}

// Reads every record's text, which takes seconds in a large file: on a thread of its own, with progress and Cancel.
bool MoleculeWindow::FindDataItem(const DataItemFinder& finder)
{
    // One data-item search at a time: a new query cancels the running one.
    CancelFind();
    MoleculeLibrary* library = m_file->Library();
    // A file without a library, or a library that makes no search, reports not found at once.
    std::unique_ptr<RecordSearch> search = library ? library->MakeSearch() : nullptr;
    if (!search) {
        NoteNotFound();
        return false;
    }
    // Starts from the same place as a title search, so finding again steps on to the next match.
    m_search = new BackgroundFind(std::move(search), finder, SearchStart(), this);
    connect(m_search, &BackgroundFind::ended, m_search, &QObject::deleteLater);
    // The find bar keeps QProgressBar's default 0–100 range for these values.
    connect(m_search, &BackgroundFind::progressed, m_findProgress, &QProgressBar::setValue);
    connect(m_search, &BackgroundFind::finished, this, &MoleculeWindow::DataItemFound);
    m_findProgress->setValue(0);
    m_findProgress->show();
    m_cancelFind->show();
    return true;
}

// A negative record, or one at or past the current molecule count, is reported as not found.
void MoleculeWindow::DataItemFound(long long record)
{
    m_search = nullptr;
    m_findProgress->hide();
    m_cancelFind->hide();
    if (record < 0 || static_cast<std::size_t>(record) >= MoleculeCount()) {
        NoteNotFound();
        return;
    }
    ShowMolecule(MoleculeAt(static_cast<std::size_t>(record)));
}

void MoleculeWindow::ShowMolecule(Molecule* molecule)
{
    // Nothing happens without a drawing; otherwise the tree's currentMoleculeChanged signal,
    // connected in AddDrawing, brings FollowCurrentMolecule.
    if (m_drawing && molecule)
        m_tree->ShowMolecule(molecule);
}

bool MoleculeWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on qApp, the filter sees every object's events; only key events of widgets inside
    // this window set the flag. ShortcutOverride counts too, because a key that triggers a
    // QShortcut such as Page Down reaches the focus widget as ShortcutOverride rather than as
    // KeyPress.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) && watched->isWidgetType() &&
        isAncestorOf(static_cast<QWidget*>(watched)))
        m_keyRepeating = static_cast<QKeyEvent*>(event)->isAutoRepeat();
    // Until the panel has been sized once, each resize of the splitter queues SizeDataItems to run
    // after the current event, by which time the layout has settled.
    if (watched == m_splitter && event->type() == QEvent::Resize && !m_dataItemsSized)
        QTimer::singleShot(0, this, &MoleculeWindow::SizeDataItems);
    // The base class answer is returned, so no event is consumed here.
    return QWidget::eventFilter(watched, event);
}

void MoleculeWindow::FollowCurrentMolecule(Molecule* molecule)
{
    if (!molecule)
        return;
    m_name->setText(QString::fromStdString(molecule->GetLabel()));
    m_name->setToolTip(m_name->text());
    m_titleNote->clear();
    m_titleNote->hide();
    RefreshNavigation();
    // While a key repeats, the draw waits on m_drawLater's zero-interval timer; start() on a
    // running timer restarts it, so the queued presses move the tree first and only the last
    // molecule is drawn.
    if (m_keyRepeating)
        m_drawLater->start();
    else
        DrawCurrentMolecule();
}

void MoleculeWindow::DrawCurrentMolecule()
{
    // Stops a pending deferred draw so it doesn't draw again, and resets the flag so the next
    // change draws at once unless a new repeat is seen.
    m_drawLater->stop();
    m_keyRepeating = false;
    Molecule* molecule = m_tree->CurrentMolecule();
    // The new hold replaces the previous one, so the molecule drawn before loses its hold here.
    HoldDrawnMolecule(molecule);
    // A large record is parsed off this thread; it is drawn once it is in (MoleculeFilled).
    auto* indexed = dynamic_cast<IndexedMolecule*>(molecule);
    if (indexed && !indexed->FillSoon()) {
        // Clearing the drawing keeps the previous molecule from showing under the new molecule's
        // name while the record is read.
        m_drawing->SetMolecule(nullptr);
        m_dataItems->ShowRecord(nullptr);
        m_titleNote->setText(QStringLiteral("reading…"));
        m_titleNote->show();
        return;
    }
    // FileGraph is null for a molecule outside a library or a record that wasn't read, and the
    // drawing then has only the molecule.
    m_drawing->SetMolecule(molecule, FileGraph(molecule));
    // Drawing parsed the record, so its data items are known now.
    m_dataItems->ShowRecord(molecule);
    // Once shown, the panel stays for records without items too, so that the bar above the drawing keeps its place.
    ShowDataItems(m_dataItems->rowCount() > 0 || m_dataItems->isVisible());
    // A null molecule ends here with the drawing cleared and no title note.
    if (!molecule)
        return;
    m_titleNote->setText(SharedTitleNote(*molecule));
    m_titleNote->setVisible(!m_titleNote->text().isEmpty());
}

void MoleculeWindow::MoleculeFilled(Molecule* molecule)
{
    // A record filled after the user has moved on is not drawn; only the still current molecule
    // is.
    if (m_drawing && molecule == m_tree->CurrentMolecule())
        DrawCurrentMolecule();
}

// The panel first appears as wide as it would like, up to a third of the window, taken from the drawing; after
// that the splitter keeps what the user made of it.
void MoleculeWindow::ShowDataItems(bool shown)
{
    // Without a change nothing happens, so SizeDataItems is reached only when the panel goes from
    // hidden to shown.
    if (shown == m_dataItems->isVisible())
        return;
    m_dataItems->setVisible(shown);
    if (shown)
        SizeDataItems();
}

// Waits for the splitter to be laid out with room for the drawing: a window is often filled before it is shown.
void MoleculeWindow::SizeDataItems()
{
    QList<int> sizes = m_splitter->sizes();
    // Fewer than three sizes means there is no drawing pane and panel yet; a drawing width of 0
    // means the splitter isn't laid out, and the resize watched in eventFilter tries again. The
    // flag makes the sizing happen once.
    if (m_dataItemsSized || !m_dataItems->isVisible() || sizes.size() < 3 || sizes[1] <= 0)
        return;
    m_dataItemsSized = true;
    // Showing the panel took some of the tree's width too: the tree gets back what it needs to show names whole,
    // then the panel takes what it would like; the drawing keeps the rest, and at least its minimum.
    constexpr int ReadableTree = 170;
    const int total = sizes[0] + sizes[1] + sizes[2];
    const int drawingLeast = m_splitter->widget(1)->minimumSizeHint().width();
    // With total 900, drawing minimum 200, panel minimum 100 and tree 120: the tree gets max(120,
    // min(170, 600)) = 170, the panel max(100, min(hint 250, 300, 530)) = 250, and the drawing 900
    // − 170 − 250 = 480.
    sizes[0] = std::max(sizes[0], std::min(ReadableTree, total - drawingLeast - m_dataItems->minimumWidth()));
    sizes[2] = std::max(m_dataItems->minimumWidth(),
                        std::min({m_dataItems->sizeHint().width(), total / 3, total - sizes[0] - drawingLeast}));
    sizes[1] = total - sizes[0] - sizes[2];
    m_splitter->setSizes(sizes);
}

// Lookups by name take the first record with that title, so with docking poses or conformers the user needs to see
// which record the protocol's value means. Titles come from the index; nothing is parsed to compare them.
QString MoleculeWindow::SharedTitleNote(const Molecule& molecule) const
{
    const std::string& title = molecule.GetLabel();
    const std::size_t count = MoleculeCount();
    const std::size_t current = CurrentPosition();
    std::size_t first = count;
    std::size_t titled = 0;
    std::size_t ordinal = 0;
    // One pass over the titles finds the first record with this title, how many share it and the
    // current record's 1-based ordinal among them.
    for (std::size_t position = 0; position < count; ++position) {
        if (MoleculeAt(position)->GetLabel() != title)
            continue;
        if (first == count)
            first = position;
        ++titled;
        if (position == current)
            ordinal = titled;
    }
    // A title held by one record gives no note.
    if (titled < 2)
        return {};
    // Escaped because the note is shown as rich text.
    const QString name = QString::fromStdString(title).toHtmlEscaped();
    if (current == first)
        return tr("The first of %1 records titled %2: a value naming %2 means this one.").arg(titled).arg(name);
    // The link target is the 0-based position of the first record and the text its 1-based number:
    // with the title at 3, 8 and 20 and the current at 8, this reads "Record 2 of 3 … record 4"
    // with a link to "3", which linkActivated passes to ShowMoleculeAt.
    return tr("Record %1 of %2 titled %3: a value naming %3 means <a href=\"%4\">record %5</a>.")
        .arg(ordinal)
        .arg(titled)
        .arg(name)
        .arg(first)
        .arg(first + 1);
}

// The file's statement of a library's molecule (hydrogen counts, radicals, stereo), for RDKit to draw it as the file
// says; null for any other molecule.
std::shared_ptr<const ChemicalGraph> MoleculeWindow::FileGraph(Molecule* molecule) const
{
    auto* indexed = dynamic_cast<IndexedMolecule*>(molecule);
    MoleculeLibrary* library = indexed ? m_file->Library() : nullptr;
    if (!library)
        return nullptr;
    const std::shared_ptr<const ParsedRecord> parsed = library->Parse(indexed->Record(), molecule->GetLabel());
    // The aliasing constructor points at parsed->graph while sharing ownership of parsed, so the
    // parsed record lives as long as the returned graph is used.
    return parsed->read ? std::shared_ptr<const ChemicalGraph>(parsed, &parsed->graph) : nullptr;
}

void MoleculeWindow::HoldDrawnMolecule(Molecule* molecule)
{
    m_drawnHold = MoleculeHold(molecule);
}

void MoleculeWindow::FollowFile()
{
    // Problems the file met before this window connected are shown first.
    for (const QString& problem : m_file->Problems())
        ShowProblem(problem);
    m_progress->setValue(m_file->Progress());
    OpenedFile* file = m_file.get();
    connect(file, &OpenedFile::moleculesAdded, this, &MoleculeWindow::RefreshNavigation);
    connect(file, &OpenedFile::progressChanged, m_progress, &QProgressBar::setValue);
    connect(file, &OpenedFile::problemFound, this, &MoleculeWindow::ShowProblem);
    connect(file, &OpenedFile::finished, this, &MoleculeWindow::LoadingFinished);
    connect(m_cancel, &QPushButton::clicked, file, &OpenedFile::Cancel);
    // The drawing drops the molecule before the file releases it.
    connect(file, &OpenedFile::moleculeAboutToBeReleased, this, [this](Molecule* molecule, int) {
        if (m_drawing)
            m_drawing->ForgetMolecule(molecule);
    });
    connect(file, &OpenedFile::moleculesAboutToBeCleared, this, &MoleculeWindow::ForgetMolecules);
    connect(file, &OpenedFile::fileChanged, this, &MoleculeWindow::FileChanged);
    connect(file, &OpenedFile::moleculeFilled, this, &MoleculeWindow::MoleculeFilled);
}

void MoleculeWindow::FileChanged()
{
    // The tree keeps the old molecules; only Reload replaces them.
    ShowProblem(PathProblem::Text(QString::fromStdWString(m_document->GetFilePath()),
                                  QStringLiteral("the file changed on disk; reload it to see its molecules")));
    m_reload->show();
}

void MoleculeWindow::Reload()
{
    // Only a library-backed file with a drawing can be reloaded; otherwise the click does nothing.
    if (!m_file->Library() || !m_drawing)
        return;
    QString problem;
    // On failure the problem is shown and the Reload button stays.
    if (!m_file->Reload(problem)) {
        ShowProblem(problem);
        return;
    }
    m_reload->hide();
    // While the new read runs the loading bar shows again, and the finished signal connected in
    // FollowFile hides it.
    if (!m_file->IsFinished())
        m_loadingBar->show();
    else
        LoadingFinished();
    RefreshNavigation();
}

void MoleculeWindow::ForgetMolecules()
{
    // The hold and the drawing's references go before the molecules are cleared; the previous
    // read's problems are cleared since the new read reports its own.
    HoldDrawnMolecule(nullptr);
    if (m_drawing) {
        m_drawing->ForgetAllMolecules();
        m_dataItems->ShowRecord(nullptr);
    }
    ClearProblems();
}

void MoleculeWindow::ClearProblems()
{
    m_problemLines.clear();
    m_problemCount = 0;
    m_problems->clear();
    m_problems->hide();
}

void MoleculeWindow::ShowProblem(const QString& problem)
{
    // Every problem is counted but only the first 12 kept: with 15 problems the label shows 12
    // lines and "... and 3 more problems".
    ++m_problemCount;
    if (m_problemCount <= MaxProblemsShown)
        m_problemLines << problem;
    QString text = m_problemLines.join(QLatin1Char('\n'));
    if (m_problemCount > MaxProblemsShown)
        text += QStringLiteral("\n... and %1 more problems").arg(m_problemCount - MaxProblemsShown);
    m_problems->setText(text);
    m_problems->show();
}

void MoleculeWindow::LoadingFinished()
{
    m_loadingBar->hide();
    // AddDrawing returns at once when a drawing exists, so a reload or a drawing added during
    // reading doesn't add a second.
    if (HasAtoms(*m_document))
        AddDrawing();
    RefreshNavigation();
}

void MoleculeWindow::AddDrawing()
{
    if (m_drawing)
        return;
    m_drawing = new MoleculeDrawing;
    // A zero-interval single-shot timer fires once the events already queued have been handled.
    m_drawLater = new QTimer(this);
    m_drawLater->setSingleShot(true);
    m_drawLater->setInterval(0);
    connect(m_drawLater, &QTimer::timeout, this, &MoleculeWindow::DrawCurrentMolecule);
    // Installed on the application so that key repeats in any child widget, the tree included, are
    // seen.
    qApp->installEventFilter(this);
    auto* pane = new QWidget;
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    // Has to come after m_drawing is created: the bar connects its check boxes and Fit button to
    // the drawing.
    paneLayout->addWidget(BuildNavigationBar());
    paneLayout->addWidget(m_drawing, 1);
    m_splitter->addWidget(pane);
    m_dataItems = new DataItemPanel;
    m_dataItems->hide();
    m_splitter->addWidget(m_dataItems);
    // The tree, drawing pane and data-item panel grow in the proportion 2 : 3 : 1.
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 3);
    m_splitter->setStretchFactor(2, 1);
    connect(m_drawing, &MoleculeDrawing::nodeClicked, m_tree, &DocumentTree::SelectNode);
    connect(m_drawing, &MoleculeDrawing::emptySpaceClicked, this, &MoleculeWindow::ClearDrawnSelection);
    connect(m_tree, &DocumentTree::nodeSelectionChanged, m_drawing, &MoleculeDrawing::RefreshSelection);
    connect(m_tree, &DocumentTree::currentMoleculeChanged, this, &MoleculeWindow::FollowCurrentMolecule);
    // Also needs m_drawing and m_find, both made above.
    AddShortcuts();
    // A tree that already has a current molecule sends no change signal, so it is followed
    // directly; otherwise showing the first molecule brings the signal.
    if (m_tree->CurrentMolecule())
        FollowCurrentMolecule(m_tree->CurrentMolecule());
    else
        ShowMolecule(MoleculeAt(0));
    RefreshNavigation();
}

QWidget* MoleculeWindow::BuildNavigationBar()
{
    auto* bar = new QWidget;
    m_previous = ArrowButton(Qt::LeftArrow, tr("Previous molecule (Page Up)"), bar);
    m_next = ArrowButton(Qt::RightArrow, tr("Next molecule (Page Down)"), bar);
    m_position = new QLabel(bar);
    m_name = new QLabel(bar);
    m_name->setObjectName(QStringLiteral("moleculeName"));
    // Plain text, so a title containing markup shows as written; the title note below is rich text
    // for its link.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_titleNote = new QLabel(bar);
    m_titleNote->setObjectName(QStringLiteral("sharedTitle"));
    m_titleNote->setTextFormat(Qt::RichText);
    m_titleNote->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    m_titleNote->setWordWrap(true);
    m_titleNote->hide();
    connect(m_titleNote, &QLabel::linkActivated, this,
            [this](const QString& link) { ShowMoleculeAt(link.toLongLong()); });
    // A long name is cut (its tooltip holds it whole) rather than widening the window.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_jump = new QSpinBox(bar);
    m_jump->setToolTip(tr("Go to the molecule at this position"));
    // Without keyboard tracking, valueChanged comes on Enter or loss of focus, not with each digit
    // typed.
    m_jump->setKeyboardTracking(false);
    m_jump->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Sized for the largest position in RefreshNavigation: a narrow window never cuts the position.
    m_jump->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_position->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_find = new QLineEdit(bar);
    m_find->setPlaceholderText(tr("Find name"));
    m_find->setToolTip(tr("Go to the next molecule whose name starts with this text, or (\"<IC50> 5.2\") whose "
                          "data item of that name has a value starting with the text after it (Ctrl+F)"));
    m_find->setClearButtonEnabled(true);
    m_findProgress = new QProgressBar(bar);
    m_findProgress->setToolTip(tr("Searching the records' data items"));
    // No wider than the find box beside which it replaces nothing.
    m_findProgress->setMaximumWidth(m_find->sizeHint().width());
    m_findProgress->setTextVisible(false);
    m_findProgress->hide();
    m_cancelFind = new QToolButton(bar);
    m_cancelFind->setText(tr("Cancel"));
    m_cancelFind->setToolTip(tr("Stop searching"));
    m_cancelFind->setAutoRaise(true);
    m_cancelFind->hide();
    connect(m_cancelFind, &QToolButton::clicked, this, &MoleculeWindow::CancelFind);
    auto* hydrogens = new QCheckBox(tr("H on carbon"), bar);
    hydrogens->setToolTip(tr("Show the hydrogens bound to carbon"));
    auto* numbers = new QCheckBox(tr("Numbers"), bar);
    numbers->setObjectName(QStringLiteral("atomNumbers"));
    numbers->setToolTip(tr("Show each atom's position in the molecule (the number torsions use) and, in brackets, "
                           "the file's own atom number where it differs"));
    auto* fit = new QToolButton(bar);
    fit->setText(tr("Fit"));
    fit->setToolTip(tr("Fit the molecule to the window (Ctrl+0)"));
    fit->setAutoRaise(true);
    connect(m_previous, &QToolButton::clicked, this, &MoleculeWindow::ShowPreviousMolecule);
    connect(m_next, &QToolButton::clicked, this, &MoleculeWindow::ShowNextMolecule);
    connect(hydrogens, &QCheckBox::toggled, m_drawing, &MoleculeDrawing::SetCarbonHydrogensShown);
    connect(numbers, &QCheckBox::toggled, m_drawing, &MoleculeDrawing::SetAtomNumbersShown);
    connect(fit, &QToolButton::clicked, m_drawing, &MoleculeDrawing::ResetZoom);
    // The box counts from 1, ShowMoleculeAt from 0.
    connect(m_jump, &QSpinBox::valueChanged, this, [this](int value) { ShowMoleculeAt(value - 1); });
    connect(m_find, &QLineEdit::returnPressed, this, [this] { FindMolecule(m_find->text()); });
    // Moving and finding on one row, the molecule's name on a row of its own (beside the find box it was cut in a
    // narrow window), how the drawing looks below; a note on a shared title last.
    auto* moving = new QHBoxLayout;
    moving->addWidget(m_previous);
    moving->addWidget(m_jump);
    moving->addWidget(m_position);
    moving->addWidget(m_next);
    moving->addStretch(1);
    moving->addWidget(m_find);
    auto* looks = new QHBoxLayout;
    looks->addWidget(m_findProgress);
    looks->addWidget(m_cancelFind);
    looks->addStretch(1);
    looks->addWidget(hydrogens);
    looks->addWidget(numbers);
    looks->addWidget(fit);
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(0);
    layout->addLayout(moving);
    layout->addWidget(m_name);
    layout->addLayout(looks);
    layout->addWidget(m_titleNote);
    return bar;
}

void MoleculeWindow::AddShortcuts()
{
    const auto add = [this](const QKeySequence& keys, auto slot, auto* receiver) {
        auto* shortcut = new QShortcut(keys, this);
        // Active only while the focus is within this window, so several open windows don't compete
        // for the same keys.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, receiver, slot);
    };
    add(QKeySequence(Qt::Key_PageUp), &MoleculeWindow::ShowPreviousMolecule, this);
    add(QKeySequence(Qt::ALT | Qt::Key_Left), &MoleculeWindow::ShowPreviousMolecule, this);
    add(QKeySequence(Qt::Key_PageDown), &MoleculeWindow::ShowNextMolecule, this);
    add(QKeySequence(Qt::ALT | Qt::Key_Right), &MoleculeWindow::ShowNextMolecule, this);
    add(QKeySequence(Qt::CTRL | Qt::Key_Home), &MoleculeWindow::ShowFirstMolecule, this);
    add(QKeySequence(Qt::CTRL | Qt::Key_End), &MoleculeWindow::ShowLastMolecule, this);
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, m_find, [this] { m_find->setFocus(); });
    add(QKeySequence::ZoomIn, &MoleculeDrawing::ZoomIn, m_drawing);
    // A second zoom-in key beside the platform's standard one.
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), &MoleculeDrawing::ZoomIn, m_drawing);
    add(QKeySequence::ZoomOut, &MoleculeDrawing::ZoomOut, m_drawing);
    add(QKeySequence(Qt::CTRL | Qt::Key_0), &MoleculeDrawing::ResetZoom, m_drawing);
}

// The document's molecules may have grown in number.
// Room for every digit of the count in the box and beside it, whatever the window's width.
void MoleculeWindow::FitPositionToCount(std::size_t count)
{
    // As many 8s as the count has digits: 12345 gives "88888"; a count of 0 is taken as 1 and
    // gives "8".
    const QString widest = QString(QString::number(std::max<std::size_t>(count, 1)).size(), QLatin1Char('8'));
    const int box = m_jump->fontMetrics().horizontalAdvance(widest);
    QStyleOptionSpinBox option;
    option.initFrom(m_jump);
    option.buttonSymbols = QAbstractSpinBox::NoButtons;
    // The style adds the spin box frame to the width of the digits.
    const QSize framed = m_jump->style()->sizeFromContents(QStyle::CT_SpinBox, &option,
                                                           QSize(box + 4, m_jump->sizeHint().height()), m_jump);
    // A digit to spare for the line edit's own margins, which the style does not count.
    m_jump->setFixedWidth(framed.width() + m_jump->fontMetrics().horizontalAdvance(QLatin1Char('8')));
    m_position->setMinimumWidth(m_position->fontMetrics().horizontalAdvance(QStringLiteral("/ ") + widest));
}

void MoleculeWindow::RefreshNavigation()
{
    if (!m_drawing)
        return;
    // With no current molecule the first is shown instead; the change signal brings
    // FollowCurrentMolecule, which calls this again with a molecule.
    if (!CurrentMolecule()) {
        ShowMolecule(MoleculeAt(0));
        return;
    }
    const std::size_t position = CurrentPosition();
    const std::size_t count = MoleculeCount();
    m_position->setText(QStringLiteral("/ %1").arg(count));
    // Previous is enabled only for a valid position past the first.
    m_previous->setEnabled(position > 0 && position < count);
    m_next->setEnabled(position + 1 < count);
    // Blocks valueChanged so that setting the range and value doesn't jump to a molecule.
    const QSignalBlocker blocker(m_jump);
    // The box's range is at least 1 and at most INT_MAX, so a count above INT_MAX is cut.
    m_jump->setRange(1, static_cast<int>(std::min<std::size_t>(std::max<std::size_t>(count, 1), INT_MAX)));
    m_jump->setValue(static_cast<int>(std::min<std::size_t>(position + 1, INT_MAX)));
    FitPositionToCount(count);
}

void MoleculeWindow::ClearDrawnSelection()
{
    m_tree->ClearMoleculeSelection(m_drawing->ShownMolecule());
}

void MoleculeWindow::Step(int offset)
{
    const std::size_t position = CurrentPosition();
    const std::size_t count = MoleculeCount();
    // No step without a current molecule, back from the first or forward from the last; stepping
    // does not wrap.
    if (position >= count || (offset < 0 && position == 0) || (offset > 0 && position + 1 >= count))
        return;
    ShowMolecule(MoleculeAt(offset < 0 ? position - 1 : position + 1));
}

// A document with a drawing holds molecules only at its top, so a molecule's position is its place in the tree.
std::size_t MoleculeWindow::MoleculeCount() const
{
    return m_document->GetTreeRoot()->GetChildCount();
}

std::size_t MoleculeWindow::CurrentPosition() const
{
    const Molecule* current = CurrentMolecule();
    // A current molecule that isn't a direct child of the tree root has no position and gets the
    // count.
    return current && current->GetParent() == m_document->GetTreeRoot() ? current->GetIndexInParent()
                                                                          : MoleculeCount();
}

Molecule* MoleculeWindow::MoleculeAt(std::size_t position) const
{
    Object* child = m_document->GetTreeRoot()->GetChild(position);
    // A child that isn't a Molecule, or a null child, gives null.
    return child && child->IsA(Molecule::classType) ? static_cast<Molecule*>(child) : nullptr;
}

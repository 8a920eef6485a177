/*
 * Lays out a document's tree beside a pane with a navigation bar and drawing, plus a data item
 * panel, once the document is known to hold molecules; the loading bar and problem label sit
 * underneath. When a loader reads the document, the window first takes over the problems and
 * progress the loader has already reported, then follows its signals: added rows go to the tree
 * and refresh navigation, problems go to the label, and the end hides the bar. ShowMolecule brings
 * the drawing, tree, name label and data items to the same molecule. Positions count only the tree
 * root's Molecule children, in root order, and each call finds them afresh by walking the root.
 */
#include "app/molecules/MoleculeWindow.h"

#include "app/molecules/DataItemPanel.h"
#include "app/molecules/DocumentTree.h"
#include "app/molecules/MoleculeDrawing.h"
#include "app/molecules/MoleculeLoader.h"

#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/TreeRoot.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A file with thousands of broken records must not bury the window under their messages.
constexpr int MaxProblemsShown = 12;

// Looks at the top of the tree only, so that no molecule has its atoms built for the answer.
bool HasAtoms(const ChemDoc& document)
{
    const TreeRoot& root = *document.GetTreeRoot();
    for (std::size_t i = 0; i < root.GetChildCount(); ++i) {
        const Object* child = root.GetChild(i);
        // A molecule counts only if it has child nodes, so a document whose molecules are all
        // empty, or whose root holds only other objects, gets no drawing when loading ends.
        if (child->IsA(Molecule::classType) && child->HasChildren())
            return true;
    }
    return false;
}

// The button is parented to the given widget, so it is deleted with it; auto-raise keeps it flat
// until hovered.
QToolButton* ArrowButton(Qt::ArrowType arrow, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

}

MoleculeWindow::MoleculeWindow(const boost::shared_ptr<ChemDoc>& document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_tree(new DocumentTree(*document))
    , m_splitter(new QSplitter(Qt::Horizontal))
    , m_loadingBar(new QWidget)
    , m_progress(new QProgressBar)
    , m_cancel(new QPushButton(QStringLiteral("Cancel")))
    , m_problems(new QLabel)
{
    // An empty file path gives an empty file name, and the title then falls back to the document's
    // name.
    const QString file = QFileInfo(QString::fromStdWString(document->GetFilePath())).fileName();
    setWindowTitle(file.isEmpty() ? QString::fromStdWString(document->GetName()) : file);
    m_splitter->addWidget(m_tree);
    // The range matches the loader's per-mille progress, so the format's percentage is that value
    // over ten: a progress of 500 reads "Reading 50%".
    m_progress->setRange(0, 1000);
    m_progress->setFormat(QStringLiteral("Reading %p%"));
    auto* barLayout = new QHBoxLayout(m_loadingBar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    barLayout->addWidget(m_progress, 1);
    barLayout->addWidget(m_cancel);
    m_problems->setWordWrap(true);
    m_problems->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label stays hidden until ShowProblem receives the first problem.
    m_problems->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_loadingBar);
    layout->addWidget(m_problems);

    MoleculeLoader* loader = MoleculeLoader::Of(document.get());
    if (loader) {
        // The first molecule is drawn as soon as it is read.
        AddDrawing();
        // The loader may have read records before this window existed, so FollowLoader replays
        // what it reported before connecting to what comes next.
        FollowLoader(*loader);
    }
    // A finished loader's finished signal may already have been sent before the connection above,
    // so a window opened after loading ended, or with no loader at all, runs the end of loading
    // itself.
    if (!loader || loader->IsFinished())
        LoadingFinished();
}

MoleculeWindow::~MoleculeWindow() = default;

const boost::shared_ptr<ChemDoc>& MoleculeWindow::GetDocument() const
{
    return m_document;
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

QString MoleculeWindow::LoadingProblems() const
{
    return m_problems->text();
}

Molecule* MoleculeWindow::CurrentMolecule() const
{
    // Null until AddDrawing has run, which also makes the position text empty and navigation a
    // no-op.
    return m_drawing ? m_drawing->GetMolecule() : nullptr;
}

QString MoleculeWindow::PositionText() const
{
    const std::size_t count = MoleculeCount();
    const std::size_t position = CurrentPosition();
    // CurrentPosition returns the count when nothing is shown, which yields an empty text; the
    // third of 47 molecules reads "3 / 47".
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

void MoleculeWindow::ShowMolecule(Molecule* molecule)
{
    // Without a drawing, the name label and data item panel do not exist yet, so nothing can be
    // shown.
    if (!m_drawing || !molecule)
        return;
    m_drawing->SetMolecule(molecule);
    // The tree is asked only when it holds another molecule, since the tree's
    // currentMoleculeChanged is connected back to this slot.
    if (m_tree->CurrentMolecule() != molecule)
        m_tree->ShowMolecule(molecule);
    m_name->setText(QString::fromStdString(molecule->GetLabel()));
    m_dataItems->ShowRecord(molecule);
    m_dataItems->setVisible(m_dataItems->rowCount() > 0);
    RefreshNavigation();
}

void MoleculeWindow::FollowLoader(MoleculeLoader& loader)
{
    for (const QString& problem : loader.Problems())
        ShowProblem(problem);
    m_progress->setValue(loader.Progress());
    // Qt calls slots in connection order, so the tree ends its insertion before RefreshNavigation
    // may ask it to show the first molecule.
    connect(&loader, &MoleculeLoader::moleculesAboutToBeAdded, m_tree, &DocumentTree::BeginAddingMolecules);
    connect(&loader, &MoleculeLoader::moleculesAdded, m_tree, &DocumentTree::EndAddingMolecules);
    connect(&loader, &MoleculeLoader::moleculesAdded, this, &MoleculeWindow::RefreshNavigation);
    connect(&loader, &MoleculeLoader::progressChanged, m_progress, &QProgressBar::setValue);
    connect(&loader, &MoleculeLoader::problemFound, this, &MoleculeWindow::ShowProblem);
    connect(&loader, &MoleculeLoader::finished, this, &MoleculeWindow::LoadingFinished);
    connect(m_cancel, &QPushButton::clicked, &loader, &MoleculeLoader::Cancel);
}

void MoleculeWindow::ShowProblem(const QString& problem)
{
    // Every problem is counted, but only the first twelve keep a line; with 15 problems the label
    // shows twelve lines and "... and 3 more problems".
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
    // With a loader the drawing already exists, and AddDrawing returns at once; otherwise this is
    // where a document with atoms first gets one.
    if (HasAtoms(*m_document))
        AddDrawing();
    RefreshNavigation();
}

void MoleculeWindow::AddDrawing()
{
    // Both the constructor and LoadingFinished call this, and the guard makes the second call a
    // no-op.
    if (m_drawing)
        return;
    // The drawing must exist before BuildNavigationBar and AddShortcuts, which connect check
    // boxes, the Fit button and zoom keys to it.
    m_drawing = new MoleculeDrawing;
    auto* pane = new QWidget;
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    paneLayout->addWidget(BuildNavigationBar());
    paneLayout->addWidget(m_drawing, 1);
    m_splitter->addWidget(pane);
    m_dataItems = new DataItemPanel;
    m_dataItems->hide();
    m_splitter->addWidget(m_dataItems);
    // Splitter indexes are tree 0, drawing pane 1 and data items 2, so extra width is shared 2 : 3
    // : 1.
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 3);
    m_splitter->setStretchFactor(2, 1);
    connect(m_drawing, &MoleculeDrawing::nodeClicked, m_tree, &DocumentTree::SelectNode);
    connect(m_drawing, &MoleculeDrawing::emptySpaceClicked, this, &MoleculeWindow::ClearDrawnSelection);
    connect(m_tree, &DocumentTree::nodeSelectionChanged, m_drawing, &MoleculeDrawing::RefreshSelection);
    connect(m_tree, &DocumentTree::currentMoleculeChanged, this, &MoleculeWindow::ShowMolecule);
    AddShortcuts();
    // A molecule already current in the tree is kept; otherwise the first is shown. While nothing
    // has been read, MoleculeAt(0) is null and ShowMolecule ignores it, and RefreshNavigation
    // shows the first molecule once rows arrive.
    ShowMolecule(m_tree->CurrentMolecule() ? m_tree->CurrentMolecule() : MoleculeAt(0));
    RefreshNavigation();
}

QWidget* MoleculeWindow::BuildNavigationBar()
{
    auto* bar = new QWidget;
    m_previous = ArrowButton(Qt::LeftArrow, tr("Previous molecule (Page Up)"), bar);
    m_next = ArrowButton(Qt::RightArrow, tr("Next molecule (Page Down)"), bar);
    m_position = new QLabel(bar);
    m_name = new QLabel(bar);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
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
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_previous);
    layout->addWidget(m_position);
    layout->addWidget(m_next);
    layout->addWidget(m_name, 1);
    layout->addWidget(hydrogens);
    layout->addWidget(numbers);
    layout->addWidget(fit);
    return bar;
}

void MoleculeWindow::AddShortcuts()
{
    const auto add = [this](const QKeySequence& keys, auto slot, auto* receiver) {
        auto* shortcut = new QShortcut(keys, this);
        // With this context, a key acts only while focus is inside this window, so several
        // molecule windows do not share the shortcut.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, receiver, slot);
    };
    add(QKeySequence(Qt::Key_PageUp), &MoleculeWindow::ShowPreviousMolecule, this);
    add(QKeySequence(Qt::ALT | Qt::Key_Left), &MoleculeWindow::ShowPreviousMolecule, this);
    add(QKeySequence(Qt::Key_PageDown), &MoleculeWindow::ShowNextMolecule, this);
    add(QKeySequence(Qt::ALT | Qt::Key_Right), &MoleculeWindow::ShowNextMolecule, this);
    add(QKeySequence::ZoomIn, &MoleculeDrawing::ZoomIn, m_drawing);
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), &MoleculeDrawing::ZoomIn, m_drawing);
    add(QKeySequence::ZoomOut, &MoleculeDrawing::ZoomOut, m_drawing);
    add(QKeySequence(Qt::CTRL | Qt::Key_0), &MoleculeDrawing::ResetZoom, m_drawing);
}

// The document's molecules may have grown in number.
void MoleculeWindow::RefreshNavigation()
{
    if (!m_drawing)
        return;
    // This is where the first molecule a loader delivers gets shown in a drawing that was added
    // empty.
    if (!CurrentMolecule())
        ShowMolecule(MoleculeAt(0));
    const std::size_t position = CurrentPosition();
    const std::size_t count = MoleculeCount();
    m_position->setText(PositionText());
    // When nothing is shown, position equals count, which disables both buttons.
    m_previous->setEnabled(position > 0 && position < count);
    // For example, position 46 of 47 is the last molecule: 47 < 47 fails and Next is disabled.
    m_next->setEnabled(position + 1 < count);
}

void MoleculeWindow::ClearDrawnSelection()
{
    // Only the drawn molecule's selection is cleared, so selections in other molecules stay as
    // they are.
    m_tree->ClearMoleculeSelection(m_drawing->GetMolecule());
}

void MoleculeWindow::Step(int offset)
{
    const std::size_t position = CurrentPosition();
    const std::size_t count = MoleculeCount();
    // Out-of-range steps do nothing rather than wrap around; position equal to count means no
    // molecule is shown.
    if (position >= count || (offset < 0 && position == 0) || (offset > 0 && position + 1 >= count))
        return;
    ShowMolecule(MoleculeAt(offset < 0 ? position - 1 : position + 1));
}

std::size_t MoleculeWindow::MoleculeCount() const
{
    const TreeRoot& root = *m_document->GetTreeRoot();
    std::size_t count = 0;
    for (std::size_t i = 0; i < root.GetChildCount(); ++i)
        count += root.GetChild(i)->IsA(Molecule::classType) ? 1 : 0;
    return count;
}

std::size_t MoleculeWindow::CurrentPosition() const
{
    const Molecule* current = CurrentMolecule();
    const TreeRoot& root = *m_document->GetTreeRoot();
    std::size_t position = 0;
    // Non-molecule children are skipped without counting; if the current molecule is null or not
    // found, the loop ends and the count of molecules is returned.
    for (std::size_t i = 0; i < root.GetChildCount(); ++i) {
        const Object* child = root.GetChild(i);
        if (child == current)
            return position;
        position += child->IsA(Molecule::classType) ? 1 : 0;
    }
    return position;
}

Molecule* MoleculeWindow::MoleculeAt(std::size_t position) const
{
    const TreeRoot& root = *m_document->GetTreeRoot();
    for (std::size_t i = 0; i < root.GetChildCount(); ++i) {
        Object* child = root.GetChild(i);
        // The decrement happens only for molecules, after the comparison; for children [M, X, M],
        // MoleculeAt(1) skips the first M (1 becomes 0), passes X, and returns the second M.
        if (child->IsA(Molecule::classType) && position-- == 0)
            return static_cast<Molecule*>(child);
    }
    return nullptr;
}

#include "app/molecules/MoleculeWindow.h"

#include "app/molecules/DocumentTree.h"
#include "app/molecules/MoleculeDrawing.h"

#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/TreeIterator.h"
#include "chem/TreeRoot.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace {

Molecule* MoleculeOf(Object* object)
{
    while (object && !object->IsA(Molecule::classType))
        object = object->GetParent();
    return static_cast<Molecule*>(object);
}

// The molecule's selected nodes, itself included.
std::vector<TreeNode*> SelectedNodes(Molecule& molecule)
{
    std::vector<TreeNode*> nodes;
    DescendentIterator walk(&molecule, TreeNode::classType, true, Iterator::Ignore);
    while (Object* object = walk.GetNext()) {
        if (static_cast<TreeNode*>(object)->IsSelected())
            nodes.push_back(static_cast<TreeNode*>(object));
    }
    return nodes;
}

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
{
    const QString file = QFileInfo(QString::fromStdWString(document->GetFilePath())).fileName();
    setWindowTitle(file.isEmpty() ? QString::fromStdWString(document->GetName()) : file);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_tree);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    if (MoleculeCount() == 0)
        return;
    BuildDrawing();
    auto* pane = new QWidget(splitter);
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    paneLayout->addWidget(BuildNavigationBar());
    paneLayout->addWidget(m_drawing, 1);
    splitter->addWidget(pane);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    AddShortcuts();
    ShowMolecule(MoleculeAt(0));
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

Molecule* MoleculeWindow::CurrentMolecule() const
{
    return m_drawing ? m_drawing->GetMolecule() : nullptr;
}

QString MoleculeWindow::PositionText() const
{
    const std::size_t count = MoleculeCount();
    const std::size_t position = CurrentPosition();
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
    if (!m_drawing || !molecule)
        return;
    m_drawing->SetMolecule(molecule);
    if (MoleculeOf(m_tree->NodeOf(m_tree->currentItem())) != molecule) {
        m_tree->setCurrentItem(m_tree->ItemOf(molecule), 0, QItemSelectionModel::NoUpdate);
        m_tree->scrollTo(m_tree->currentIndex());
    }
    m_name->setText(QString::fromStdString(molecule->GetLabel()));
    RefreshNavigation();
}

void MoleculeWindow::RefreshNavigation()
{
    if (!m_drawing)
        return;
    const std::size_t position = CurrentPosition();
    const std::size_t count = MoleculeCount();
    m_position->setText(PositionText());
    m_previous->setEnabled(position > 0 && position < count);
    m_next->setEnabled(position + 1 < count);
}

void MoleculeWindow::BuildDrawing()
{
    m_drawing = new MoleculeDrawing;
    connect(m_drawing, &MoleculeDrawing::nodeClicked, this, &MoleculeWindow::SelectFromDrawing);
    connect(m_drawing, &MoleculeDrawing::emptySpaceClicked, this, &MoleculeWindow::ClearDrawnSelection);
    connect(m_tree, &DocumentTree::nodeSelectionChanged, m_drawing, &MoleculeDrawing::RefreshSelection);
    connect(m_tree, &DocumentTree::currentMoleculeChanged, this, &MoleculeWindow::ShowMolecule);
}

QWidget* MoleculeWindow::BuildNavigationBar()
{
    auto* bar = new QWidget;
    m_previous = ArrowButton(Qt::LeftArrow, tr("Previous molecule (Page Up)"), bar);
    m_next = ArrowButton(Qt::RightArrow, tr("Next molecule (Page Down)"), bar);
    m_position = new QLabel(bar);
    m_name = new QLabel(bar);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_hydrogens = new QCheckBox(tr("H on carbon"), bar);
    m_hydrogens->setToolTip(tr("Show the hydrogens bound to carbon"));
    auto* fit = new QToolButton(bar);
    fit->setText(tr("Fit"));
    fit->setToolTip(tr("Fit the molecule to the window (Ctrl+0)"));
    fit->setAutoRaise(true);
    connect(m_previous, &QToolButton::clicked, this, &MoleculeWindow::ShowPreviousMolecule);
    connect(m_next, &QToolButton::clicked, this, &MoleculeWindow::ShowNextMolecule);
    connect(m_hydrogens, &QCheckBox::toggled, m_drawing, &MoleculeDrawing::SetCarbonHydrogensShown);
    connect(fit, &QToolButton::clicked, m_drawing, &MoleculeDrawing::ResetZoom);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_previous);
    layout->addWidget(m_position);
    layout->addWidget(m_next);
    layout->addWidget(m_name, 1);
    layout->addWidget(m_hydrogens);
    layout->addWidget(fit);
    return bar;
}

void MoleculeWindow::AddShortcuts()
{
    const auto add = [this](const QKeySequence& keys, auto slot, auto* receiver) {
        auto* shortcut = new QShortcut(keys, this);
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

// Only the shown molecule's selection is replaced: the molecules out of sight keep theirs.
void MoleculeWindow::SelectFromDrawing(TreeNode* node, bool toggle)
{
    if (!toggle) {
        for (TreeNode* selected : SelectedNodes(*m_drawing->GetMolecule())) {
            if (selected != node)
                m_tree->SelectNode(selected, true);
        }
    }
    if (toggle || !node->IsSelected())
        m_tree->SelectNode(node, true);
    m_tree->setCurrentItem(m_tree->ItemOf(node), 0, QItemSelectionModel::NoUpdate);
}

void MoleculeWindow::ClearDrawnSelection()
{
    for (TreeNode* selected : SelectedNodes(*m_drawing->GetMolecule()))
        m_tree->SelectNode(selected, true);
}

void MoleculeWindow::Step(int offset)
{
    const std::size_t position = CurrentPosition();
    const std::size_t count = MoleculeCount();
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
        if (child->IsA(Molecule::classType) && position-- == 0)
            return static_cast<Molecule*>(child);
    }
    return nullptr;
}

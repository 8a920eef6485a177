/*
 * Draws one molecule at a time in the widget. SetMolecule takes a cached or new depiction and,
 * while it is provisional, asks the layout worker for the final one. The worker's result replaces
 * the provisional drawing unless the budget ran out first or another molecule is shown meanwhile;
 * tickets tell stale results apart. Painting goes through a kept pixmap, and Invalidate marks it
 * stale after any change of molecule, style, zoom, pan, size or selection. ToWidget and FromWidget
 * map between the depiction's coordinates and the widget through the fit scale, zoom and pan, and
 * picking, tooltips and both renderers use them.
 */
#include "app/viewer/MoleculeDrawing.h"

#include "app/chemistry/ChemicalGraph.h"
#include "app/chemistry/DrawnStructure.h"
#include "app/depiction/LayoutWorker.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/Molecule.h"
#include "chem/RecordDetails.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>
#include <QImage>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Pixels left empty on each side when fitting: FitScale takes twice this from the widget's width
// and height.
constexpr double Margin = 24.0;
// A small molecule is not blown up beyond RDKit's own drawing when fitted.
constexpr double MaxFitPixelsPerBond = DrawnStructure::BondPixels;
// The most pixels per bond that zooming in may reach; ZoomAround turns it into a zoom limit
// relative to the fit scale.
constexpr double MaxPixelsPerBond = 400.0;
constexpr double MinZoom = 0.25;
// Each step multiplies or divides the zoom by 1.25; one wheel notch (120 angle units) is one step.
constexpr double ZoomStep = 1.25;
// Below this many pixels per bond, labels would be unreadable: the drawing shows the skeleton.
constexpr double DetailPixelsPerBond = 9.0;
// A click this many pixels or fewer from a bond's drawn segment picks the bond, but only when no
// atom is in reach.
constexpr double BondPickDistance = 6.0;
// Returned by PositionOf for atoms and bonds that are not drawn: negative coordinates lie outside
// any widget.
const QPointF NotDrawn(-1.0, -1.0);
const QColor SelectionColor(255, 140, 0);
const QColor SkeletonColor(70, 70, 70);

// The point is projected onto the line through a and b, and the parameter t is clamped to [0, 1]
// so the nearest point stays on the segment. For a = (0, 0), b = (10, 0) and a point at (15, 3), t
// = 1.5 clamps to 1 and the distance from (10, 0) is √34 ≈ 5.83.
double DistanceToSegment(const QPointF& point, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    // A segment whose ends coincide has no direction; the distance is taken to that one point.
    if (lengthSquared <= 0.0)
        return QLineF(point, a).length();
    const double t = std::clamp(QPointF::dotProduct(point - a, ab) / lengthSquared, 0.0, 1.0);
    return QLineF(point, a + t * ab).length();
}

}

MoleculeDrawing::MoleculeDrawing(QWidget* parent)
    : QWidget(parent)
    , m_worker(new LayoutWorker(this))
    , m_budget(new QTimer(this))
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // The budget fires at most once per layout; LayoutStarted starts it again for each one.
    m_budget->setSingleShot(true);
    // started starts the budget clock, finished delivers the result, and the timeout gives up
    // waiting.
    connect(m_worker, &LayoutWorker::started, this, &MoleculeDrawing::LayoutStarted);
    connect(m_worker, &LayoutWorker::finished, this, &MoleculeDrawing::LayoutFinished);
    connect(m_budget, &QTimer::timeout, this, &MoleculeDrawing::LayoutTookTooLong);
}

MoleculeDrawing::~MoleculeDrawing() = default;

void MoleculeDrawing::SetMolecule(Molecule* molecule, std::shared_ptr<const ChemicalGraph> graph)
{
    // Showing the same molecule again keeps its zoom and pan; any other molecule abandons the
    // awaited layout and is fitted anew.
    if (molecule == m_molecule)
        return;
    AbandonLayout();
    m_molecule = molecule;
    // m_graph must be set before DepictionFor, which builds a new depiction from it.
    m_graph = molecule ? std::move(graph) : nullptr;
    m_depiction = molecule ? &DepictionFor(*molecule) : nullptr;
    m_zoom = 1.0;
    m_pan = QPointF();
    Invalidate();
    // A depiction already completed, or settled, from an earlier visit is shown as it is, with no
    // new request.
    if (m_depiction && m_depiction->IsProvisional())
        RequestLayout();
}

// Hydrogens on carbon and atom numbers change what RDKit draws: the shown molecule is drawn anew, the others when
// they are shown again.
void MoleculeDrawing::Restyle()
{
    // The pointer and graph are kept in locals because SetMolecule(nullptr) drops m_graph;
    // clearing first is what stops the second call returning early, and DepictionFor then finds
    // the cached style outdated and rebuilds the depiction.
    Molecule* molecule = m_molecule;
    std::shared_ptr<const ChemicalGraph> graph = m_graph;
    SetMolecule(nullptr);
    SetMolecule(molecule, std::move(graph));
}

void MoleculeDrawing::ForgetMolecule(Molecule* molecule)
{
    // Clearing the shown molecule first also abandons its layout, before the depiction that points
    // into its atoms is erased.
    if (molecule == m_molecule)
        SetMolecule(nullptr);
    m_depictions.erase(molecule);
}

void MoleculeDrawing::ForgetAllMolecules()
{
    SetMolecule(nullptr);
    m_depictions.clear();
}

// The least recently shown depiction goes when the cache is full, so memory stays bounded however many molecules
// are visited.
MoleculeDepiction& MoleculeDrawing::DepictionFor(Molecule& molecule)
{
    // operator[] inserts an empty entry for a molecule not seen yet; each call makes the entry the
    // most recently shown.
    CachedDepiction& cached = m_depictions[&molecule];
    cached.lastShown = ++m_showCount;
    const MoleculeDepiction::Style style = CurrentStyle();
    // A depiction built with other hydrogen or numbering settings is rebuilt; otherwise it is
    // reused with whatever layout it already has.
    if (!cached.depiction || cached.depiction->GetStyle().carbonHydrogens != style.carbonHydrogens ||
        cached.depiction->GetStyle().atomNumbers != style.atomNumbers)
        cached.depiction = std::make_unique<MoleculeDepiction>(molecule, m_graph, style);
    MoleculeDepiction& depiction = *cached.depiction;
    // Eviction runs after the insertion, so the map holds at most CachedDepictions + 1 before it.
    // The entry just touched has the highest lastShown and is never the one erased, so the
    // returned reference stays valid. For example, with 64 entries kept, showing a 65th molecule
    // removes the one shown longest ago.
    if (m_depictions.size() > CachedDepictions) {
        auto oldest = std::min_element(m_depictions.begin(), m_depictions.end(), [](const auto& a, const auto& b) {
            return a.second.lastShown < b.second.lastShown;
        });
        m_depictions.erase(oldest);
    }
    return depiction;
}

void MoleculeDrawing::RequestLayout()
{
    // The ticket names this request; start notices and results carrying any other ticket are
    // ignored.
    m_awaitedTicket = m_worker->Request(m_depiction->LayoutInput());
}

// The budget counts from here, not from the request: waiting behind an abandoned layout is not this one's time.
void MoleculeDrawing::LayoutStarted(quint64 ticket)
{
    if (ticket != m_awaitedTicket)
        return;
    m_layoutClock.start();
    m_budget->start(m_layoutBudgetMs);
}

void MoleculeDrawing::LayoutFinished(quint64 ticket, const std::shared_ptr<const DrawnStructure>& drawn)
{
    if (ticket != m_awaitedTicket || !m_depiction)
        return;
    // A result queued behind the budget's timeout is as late as one that comes after it.
    if (m_layoutClock.isValid() && m_layoutClock.elapsed() >= m_layoutBudgetMs) {
        LayoutTookTooLong();
        return;
    }
    // Clearing the ticket first makes a queued timeout a no-op, since LayoutTookTooLong returns on
    // 0; the view is then fitted anew to the completed depiction.
    m_awaitedTicket = 0;
    m_budget->stop();
    m_layoutClock.invalidate();
    m_depiction->Complete(drawn);
    m_zoom = 1.0;
    m_pan = QPointF();
    Invalidate();
}

void MoleculeDrawing::LayoutTookTooLong()
{
    // A ticket of 0 means the layout already finished or was abandoned. LayoutFinished also comes
    // here for a result that arrived late.
    if (m_awaitedTicket == 0 || !m_depiction)
        return;
    m_awaitedTicket = 0;
    m_budget->stop();
    m_layoutClock.invalidate();
    m_depiction->Settle();
    Invalidate();
}

// A provisional depiction left behind is asked for again when its molecule is shown again.
void MoleculeDrawing::AbandonLayout()
{
    // With the ticket cleared, a result or start notice of a layout still running is ignored when
    // it arrives.
    m_worker->DropWaiting();
    m_awaitedTicket = 0;
    m_budget->stop();
    m_layoutClock.invalidate();
}

bool MoleculeDrawing::IsLayingOut() const
{
    return m_awaitedTicket != 0;
}

void MoleculeDrawing::SetLayoutBudget(int milliseconds)
{
    // Negative budgets become 0. With 0, the budget's elapsed time is at least 0 when any started
    // layout finishes, so LayoutFinished always settles for the provisional drawing.
    m_layoutBudgetMs = std::max(0, milliseconds);
}

std::size_t MoleculeDrawing::CachedDepictionCount() const
{
    return m_depictions.size();
}

Molecule* MoleculeDrawing::ShownMolecule() const
{
    return m_molecule;
}

const MoleculeDepiction* MoleculeDrawing::Depiction() const
{
    return m_depiction;
}

bool MoleculeDrawing::IsEmpty() const
{
    return !m_depiction || m_depiction->Atoms().empty();
}

void MoleculeDrawing::SetCarbonHydrogensShown(bool shown)
{
    if (shown == m_carbonHydrogensShown)
        return;
    m_carbonHydrogensShown = shown;
    Restyle();
}

MoleculeDepiction::Style MoleculeDrawing::CurrentStyle() const
{
    MoleculeDepiction::Style style;
    style.carbonHydrogens = m_carbonHydrogensShown;
    style.atomNumbers = m_atomNumbersShown;
    return style;
}

bool MoleculeDrawing::CarbonHydrogensShown() const
{
    return m_carbonHydrogensShown;
}

double MoleculeDrawing::Zoom() const
{
    return m_zoom;
}

void MoleculeDrawing::ZoomIn()
{
    // Zooming by buttons keeps the widget's centre fixed.
    ZoomAround(ZoomStep, rect().center());
}

void MoleculeDrawing::ZoomOut()
{
    ZoomAround(1.0 / ZoomStep, rect().center());
}

void MoleculeDrawing::ResetZoom()
{
    m_zoom = 1.0;
    m_pan = QPointF();
    Invalidate();
}

double MoleculeDrawing::Scale() const
{
    // Zoom 1 is exactly the fitted scale.
    return FitScale() * m_zoom;
}

QPointF MoleculeDrawing::PositionOf(const Atom& atom) const
{
    const int index = m_depiction ? m_depiction->IndexOf(&atom) : -1;
    // An atom of another molecule gets index -1; a hidden atom is also reported as not drawn.
    if (index < 0 || !IsShown(static_cast<std::size_t>(index)))
        return NotDrawn;
    return ToWidget(m_depiction->PositionOf(static_cast<std::size_t>(index)));
}

QPointF MoleculeDrawing::PositionOf(const Bond& bond) const
{
    const QPointF first = PositionOf(*bond.GetFirstAtom());
    const QPointF second = PositionOf(*bond.GetSecondAtom());
    // A bond counts as drawn only when both its atoms are; its position is then their midpoint.
    if (first == NotDrawn || second == NotDrawn)
        return NotDrawn;
    return (first + second) / 2.0;
}

TreeNode* MoleculeDrawing::NodeAt(const QPointF& position) const
{
    if (!m_depiction)
        return nullptr;
    // Atoms are tried first: the nearest shown atom within the pick radius wins, and because the
    // test is <=, a later atom at equal distance replaces an earlier one. Bonds are tested only
    // when no atom is in reach.
    const double radius = PickPixels();
    const auto& atoms = m_depiction->Atoms();
    Atom* nearestAtom = nullptr;
    // Starting the best distance at the radius makes it the pick limit as well.
    double nearestAtomDistance = radius;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        if (!IsShown(i))
            continue;
        const double distance = QLineF(position, ToWidget(m_depiction->PositionOf(i))).length();
        if (distance <= nearestAtomDistance) {
            nearestAtom = atoms[i];
            nearestAtomDistance = distance;
        }
    }
    if (nearestAtom)
        return nearestAtom;
    Bond* nearest = nullptr;
    double nearestDistance = BondPickDistance;
    for (std::size_t i = 0; i < m_depiction->Bonds().size(); ++i) {
        if (!IsBondShown(i))
            continue;
        const double distance = DistanceToSegment(position, BondEnd(i, false), BondEnd(i, true));
        if (distance <= nearestDistance) {
            nearest = m_depiction->Bonds()[i];
            nearestDistance = distance;
        }
    }
    return nearest;
}

QSize MoleculeDrawing::sizeHint() const
{
    return QSize(420, 320);
}

QSize MoleculeDrawing::minimumSizeHint() const
{
    return QSize(160, 120);
}

void MoleculeDrawing::RefreshSelection()
{
    Invalidate();
}

// The picture is kept between paints: exposing the window again does not walk a large molecule.
void MoleculeDrawing::paintEvent(QPaintEvent*)
{
    // The pixmap is sized in device pixels so it stays sharp on high-density screens; it is
    // rebuilt when invalidated or when the size or the pixel ratio changed, for example after the
    // window moves to another screen.
    const qreal ratio = devicePixelRatioF();
    if (!m_pictureValid || m_picture.size() != size() * ratio) {
        m_picture = QPixmap(size() * ratio);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(palette().color(QPalette::Base));
        QPainter painter(&m_picture);
        Render(painter);
        m_pictureValid = true;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void MoleculeDrawing::resizeEvent(QResizeEvent* event)
{
    Invalidate();
    QWidget::resizeEvent(event);
}

void MoleculeDrawing::mousePressEvent(QMouseEvent* event)
{
    // Every press resets the pan state, so a drag or release that follows another button neither
    // pans nor clears the selection.
    m_pressPosition = event->position();
    m_pressedOnEmptySpace = false;
    m_panning = false;
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Ctrl or Shift make the click a toggle; a press on an atom or bond never starts a pan.
    if (TreeNode* node = NodeAt(event->position()))
        emit nodeClicked(node, event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    else
        m_pressedOnEmptySpace = true;
}

void MoleculeDrawing::mouseMoveEvent(QMouseEvent* event)
{
    // Only a press on empty space pans, and only after the pointer has moved the platform's drag
    // distance; from then on each move pans by its own delta, because the press position advances.
    if (!m_pressedOnEmptySpace)
        return;
    const QPointF delta = event->position() - m_pressPosition;
    if (!m_panning && delta.manhattanLength() < QApplication::startDragDistance())
        return;
    m_panning = true;
    m_pan += delta;
    m_pressPosition = event->position();
    Invalidate();
}

void MoleculeDrawing::mouseReleaseEvent(QMouseEvent* event)
{
    // A press and release on empty space without panning asks for the selection to be cleared.
    if (event->button() == Qt::LeftButton && m_pressedOnEmptySpace && !m_panning)
        emit emptySpaceClicked();
    m_pressedOnEmptySpace = false;
    m_panning = false;
}

void MoleculeDrawing::wheelEvent(QWheelEvent* event)
{
    // The vertical delta is in eighths of a degree, 120 per notch: +240 zooms by 1.25² = 1.5625
    // and −120 by 0.8. Purely horizontal scrolling is ignored.
    const int steps = event->angleDelta().y();
    if (steps == 0)
        return;
    ZoomAround(std::pow(ZoomStep, steps / 120.0), event->position());
    event->accept();
}

QString MoleculeDrawing::AtomTipAt(const QPointF& position) const
{
    // Bonds and empty space give no tip.
    const auto* atom = dynamic_cast<const Atom*>(NodeAt(position));
    if (!atom)
        return {};
    QString tip = tr("%1, atom %2\nx %3, y %4, z %5")
                      .arg(QString::fromStdString(atom->GetLabel()), NumberText(*atom))
                      .arg(atom->GetX(), 0, 'f', 3)
                      .arg(atom->GetY(), 0, 'f', 3)
                      .arg(atom->GetZ(), 0, 'f', 3);
    // The record's per-atom arrays are indexed by the atom's place in the depiction; when an array
    // is shorter, its line is left out of the tip.
    const RecordDetails* details = m_molecule ? m_molecule->GetRecordDetails() : nullptr;
    const int index = m_depiction ? m_depiction->IndexOf(atom) : -1;
    if (!details || index < 0)
        return tip;
    const auto at = static_cast<std::size_t>(index);
    if (at < details->partialCharges.size())
        tip += tr("\npartial charge %1").arg(details->partialCharges[at], 0, 'f', 4);
    if (at < details->atomNames.size() && at < details->residues.size())
        tip += tr("\n%1 of %2").arg(QString::fromStdString(details->atomNames[at]),
                                   QString::fromStdString(details->residues[at]));
    return tip;
}

bool MoleculeDrawing::event(QEvent* event)
{
    // The tooltip is worked out here so that it follows the atom under the pointer; an empty tip
    // hides any shown one, and returning true keeps the default handling out.
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = AtomTipAt(help->pos());
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    return true;
}

void MoleculeDrawing::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // The actions are disabled until RDKit's drawing exists.
    const bool drawn = m_depiction && m_depiction->Drawn();
    menu.addAction(tr("Copy as SMILES"), this, &MoleculeDrawing::CopySmiles)->setEnabled(drawn);
    menu.addAction(tr("Copy as molfile"), this, &MoleculeDrawing::CopyMolfile)->setEnabled(drawn);
    menu.addAction(tr("Save drawing..."), this, &MoleculeDrawing::AskToSaveDrawing)->setEnabled(drawn);
    menu.exec(event->globalPos());
}

bool MoleculeDrawing::CopySmiles() const
{
    if (!m_depiction || !m_depiction->Drawn())
        return false;
    QApplication::clipboard()->setText(QString::fromStdString(m_depiction->Drawn()->Smiles()));
    return true;
}

bool MoleculeDrawing::CopyMolfile() const
{
    if (!m_depiction || !m_depiction->Drawn())
        return false;
    QApplication::clipboard()->setText(QString::fromStdString(m_depiction->Drawn()->Molfile()));
    return true;
}

void MoleculeDrawing::AskToSaveDrawing()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save drawing"), QString(),
                                                      tr("SVG drawing (*.svg);;PNG picture (*.png)"));
    if (!path.isEmpty())
        SaveDrawing(path);
}

bool MoleculeDrawing::SaveDrawing(const QString& path) const
{
    if (!m_depiction || !m_depiction->Drawn())
        return false;
    // A path ending in .svg, in any case, gets RDKit's SVG; it fails when the file cannot be
    // opened or not every byte is written.
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QFile file(path);
        const std::string svg = m_depiction->Drawn()->Svg();
        return file.open(QIODevice::WriteOnly) &&
               file.write(svg.data(), static_cast<qint64>(svg.size())) == static_cast<qint64>(svg.size());
    }
    // Any other path is painted at the widget's size on white, and QImage::save chooses the format
    // from the suffix.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderDrawn(painter);
    painter.end();
    return image.save(path);
}

// Keeps the point of the molecule under the anchor where it is.
void MoleculeDrawing::ZoomAround(double factor, const QPointF& anchor)
{
    // Empty drawings and non-finite or non-positive factors are ignored.
    if (IsEmpty() || !std::isfinite(factor) || factor <= 0.0)
        return;
    const double fit = FitScale();
    // The upper limit is the zoom that reaches MaxPixelsPerBond, but never below 1. With a fit
    // scale of 40, zoom may reach 400 / 40 = 10.
    const double zoom = std::clamp(m_zoom * factor, MinZoom, std::max(1.0, MaxPixelsPerBond / fit));
    // The chemical point under the anchor is taken at the old zoom; the pan then moves it back
    // under the anchor.
    const QPointF fixed = FromWidget(anchor);
    m_zoom = zoom;
    m_pan += anchor - ToWidget(fixed);
    Invalidate();
}

void MoleculeDrawing::Invalidate()
{
    // Every change to what is shown passes through here, so the next paint renders again instead
    // of reusing the pixmap.
    m_pictureValid = false;
    update();
}

QPointF MoleculeDrawing::ToWidget(const QPointF& point) const
{
    const double scale = Scale();
    // The centre of the depiction's extent lands at the widget's centre, moved by the pan.
    const QPointF centre = m_depiction ? m_depiction->Extent().center() : QPointF();
    // Chemical y grows upwards.
    return QPointF(width() / 2.0, height() / 2.0) + m_pan +
           QPointF((point.x() - centre.x()) * scale, -(point.y() - centre.y()) * scale);
}

QPointF MoleculeDrawing::FromWidget(const QPointF& point) const
{
    const double scale = Scale();
    const QPointF centre = m_depiction ? m_depiction->Extent().center() : QPointF();
    const QPointF offset = point - QPointF(width() / 2.0, height() / 2.0) - m_pan;
    // This is the inverse of ToWidget, including the flipped y.
    return centre + QPointF(offset.x() / scale, -offset.y() / scale);
}

double MoleculeDrawing::FitScale() const
{
    // The smaller of the width and height ratios fits both, capped at MaxFitPixelsPerBond. Extent
    // sides below 0.1 count as 0.1, so a single atom or a straight chain divides by no zero. For a
    // 420 × 320 widget and a 6 × 3 extent: 372 / 6 = 62 and 272 / 3 ≈ 90.7, so 62 unless the cap
    // is lower.
    const QRectF extent = m_depiction ? m_depiction->Extent() : QRectF();
    const double usableWidth = std::max(1.0, width() - 2 * Margin);
    const double usableHeight = std::max(1.0, height() - 2 * Margin);
    return std::min({MaxFitPixelsPerBond, usableWidth / std::max(extent.width(), 0.1),
                     usableHeight / std::max(extent.height(), 0.1)});
}

// How near an atom a click picks it.
double MoleculeDrawing::PickPixels() const
{
    // About a quarter of a bond, kept between 4 and 13 pixels: at a scale of 30 it is 8.1.
    return std::clamp(Scale() * 0.27, 4.0, 13.0);
}

// RDKit's drawing shows the atoms it drew (a hydrogen in its atom's label is not one); the skeleton hides hydrogens
// on carbon unless asked for.
bool MoleculeDrawing::IsShown(std::size_t atom) const
{
    // Once RDKit's drawing exists, an atom is shown exactly when the drawing has a counterpart for
    // it.
    if (m_depiction->Drawn())
        return m_depiction->DrawnAtomOf(atom) >= 0;
    return m_carbonHydrogensShown || !m_depiction->IsCarbonHydrogen(atom);
}

bool MoleculeDrawing::IsBondShown(std::size_t bond) const
{
    if (m_depiction->Drawn())
        return m_depiction->DrawnBondOf(bond) >= 0;
    // In the skeleton, a bond is shown when both its atoms are.
    const Bond& shown = *m_depiction->Bonds()[bond];
    return IsShown(static_cast<std::size_t>(m_depiction->IndexOf(shown.GetFirstAtom()))) &&
           IsShown(static_cast<std::size_t>(m_depiction->IndexOf(shown.GetSecondAtom())));
}

QPointF MoleculeDrawing::BondEnd(std::size_t bond, bool second) const
{
    const Bond& shown = *m_depiction->Bonds()[bond];
    return PositionOf(second ? *shown.GetSecondAtom() : *shown.GetFirstAtom());
}

QString MoleculeDrawing::NumberText(const Atom& atom) const
{
    const int index = m_depiction ? m_depiction->IndexOf(&atom) : -1;
    return index < 0 ? QString() : m_depiction->NumberText(static_cast<std::size_t>(index));
}

void MoleculeDrawing::SetAtomNumbersShown(bool shown)
{
    if (shown == m_atomNumbersShown)
        return;
    m_atomNumbersShown = shown;
    Restyle();
}

bool MoleculeDrawing::AtomNumbersShown() const
{
    return m_atomNumbersShown;
}

void MoleculeDrawing::Render(QPainter& painter) const
{
    if (IsEmpty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter,
                         m_molecule ? tr("No atoms to draw (see the problems below, if any).") : QString());
        return;
    }
    // RDKit's drawing is used only from 9 pixels per bond; below that, or while provisional, the
    // selection is painted first and the skeleton over it.
    if (m_depiction->Drawn() && Scale() >= DetailPixelsPerBond) {
        RenderDrawn(painter);
    } else {
        RenderSelection(painter);
        RenderOutline(painter);
    }
    // A chemist must not read a guessed double bond as the file's statement.
    const RecordDetails* details = m_molecule ? m_molecule->GetRecordDetails() : nullptr;
    if (details && details->bondOrdersGuessed) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect().adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::AlignBottom, GuessedBondOrdersNote());
    }
}

QString MoleculeDrawing::GuessedBondOrdersNote()
{
    return tr("Bond orders guessed from the geometry: the file states none");
}

// RDKit's drawer paints its drawing at the widget's scale and offset, with the selection as its highlights.
void MoleculeDrawing::RenderDrawn(QPainter& painter) const
{
    // The image is in device pixels. offset is where the chemical origin lands, the same as
    // ToWidget of (0, 0), and factor converts the drawing's bond length to the widget's scale;
    // both are multiplied by the ratio for device pixels.
    const qreal ratio = painter.device()->devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double scale = Scale();
    const QPointF centre = m_depiction->Extent().center();
    const QPointF offset =
        QPointF(width() / 2.0, height() / 2.0) + m_pan + QPointF(-centre.x() * scale, centre.y() * scale);
    const double factor = scale / m_depiction->Drawn()->BondLength();
    DrawnStructure::Highlights highlights;
    highlights.colour = {SelectionColor.redF(), SelectionColor.greenF(), SelectionColor.blueF()};
    // Selected atoms and bonds are passed by their indices in RDKit's drawing; those it did not
    // draw are skipped.
    for (std::size_t i = 0; i < m_depiction->Atoms().size(); ++i) {
        if (m_depiction->Atoms()[i]->IsSelected() && m_depiction->DrawnAtomOf(i) >= 0)
            highlights.atoms.push_back(m_depiction->DrawnAtomOf(i));
    }
    for (std::size_t i = 0; i < m_depiction->Bonds().size(); ++i) {
        if (m_depiction->Bonds()[i]->IsSelected() && m_depiction->DrawnBondOf(i) >= 0)
            highlights.bonds.push_back(m_depiction->DrawnBondOf(i));
    }
    // The painter writes into the image's own pixel buffer; bytesPerLine is passed as the row
    // stride.
    const DrawnStructure::Image target{image.bits(), image.width(), image.height(),
                                       static_cast<int>(image.bytesPerLine())};
    m_depiction->Drawn()->Paint(target, factor * ratio, offset * ratio, highlights);
    image.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(0.0, 0.0), image);
}

// The provisional drawing, or a large molecule seen whole: every bond as one thin line, drawn in one call, and the
// atoms as points.
void MoleculeDrawing::RenderOutline(QPainter& painter) const
{
    // All shown bonds are collected so that they are drawn in a single drawLines call.
    std::vector<QLineF> lines;
    lines.reserve(m_depiction->Bonds().size());
    for (std::size_t i = 0; i < m_depiction->Bonds().size(); ++i) {
        if (IsBondShown(i))
            lines.emplace_back(BondEnd(i, false), BondEnd(i, true));
    }
    painter.setPen(QPen(SkeletonColor, 1.0));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    std::vector<QPointF> points;
    for (std::size_t i = 0; i < m_depiction->Atoms().size(); ++i) {
        if (IsShown(i))
            points.push_back(ToWidget(m_depiction->PositionOf(i)));
    }
    painter.setPen(QPen(SkeletonColor, 2.0));
    painter.drawPoints(points.data(), static_cast<int>(points.size()));
}

void MoleculeDrawing::RenderSelection(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The selection line is 0.22 of a bond, between 4 and 12 pixels. Atom discs are at least as
    // wide as that line and as the pick radius, so a selected atom is marked over the area where a
    // click picks it.
    const double width = std::clamp(Scale() * 0.22, 4.0, 12.0);
    painter.setPen(QPen(SelectionColor, width, Qt::SolidLine, Qt::RoundCap));
    for (std::size_t i = 0; i < m_depiction->Bonds().size(); ++i) {
        if (m_depiction->Bonds()[i]->IsSelected() && IsBondShown(i))
            painter.drawLine(BondEnd(i, false), BondEnd(i, true));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(SelectionColor);
    const double radius = std::max(PickPixels(), width);
    for (std::size_t i = 0; i < m_depiction->Atoms().size(); ++i) {
        if (m_depiction->Atoms()[i]->IsSelected() && IsShown(i))
            painter.drawEllipse(ToWidget(m_depiction->PositionOf(i)), radius, radius);
    }
    painter.restore();
}

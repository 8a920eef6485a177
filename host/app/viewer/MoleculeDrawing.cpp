#include "app/viewer/MoleculeDrawing.h"

#include "app/chemistry/ElementTable.h"
#include "app/depiction/AtomLabel.h"
#include "app/depiction/LayoutWorker.h"
#include "app/depiction/MoleculeDepiction.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/Molecule.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Margin = 24.0;
// A small molecule is not blown up beyond this when fitted.
constexpr double MaxFitPixelsPerBond = 45.0;
constexpr double MaxPixelsPerBond = 400.0;
constexpr double MinZoom = 0.25;
constexpr double ZoomStep = 1.25;
// Below this many pixels per bond, labels and ring circles would be unreadable: the drawing shows the skeleton.
constexpr double DetailPixelsPerBond = 9.0;
constexpr double BondPickDistance = 6.0;
constexpr double MultipleBondGap = 0.12;
constexpr double WedgeHalfWidth = 0.1;
const QPointF NotDrawn(-1.0, -1.0);
const QColor SelectionColor(255, 140, 0);
const QColor SkeletonColor(70, 70, 70);
const QColor NumberColor(0, 130, 140);

QColor ElementColor(const std::string& element)
{
    static const std::unordered_map<std::string, QColor> colors = {
        {"H", QColor(120, 120, 120)}, {"C", QColor(40, 40, 40)},    {"N", QColor(40, 70, 230)},
        {"O", QColor(220, 20, 20)},   {"S", QColor(185, 150, 0)},   {"P", QColor(230, 110, 0)},
        {"F", QColor(40, 160, 50)},   {"Cl", QColor(30, 150, 30)},  {"Br", QColor(160, 40, 40)},
        {"I", QColor(140, 0, 150)},   {"B", QColor(210, 100, 90)},  {"Si", QColor(150, 120, 80)},
    };
    const auto found = colors.find(element);
    if (found != colors.end())
        return found->second;
    const std::array<double, 3> rgb = ElementTable::Rgb(element);
    // The element tables are made for dark backgrounds.
    return QColor::fromRgbF(static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]))
        .darker(160);
}

double DistanceToSegment(const QPointF& point, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    if (lengthSquared <= 0.0)
        return QLineF(point, a).length();
    const double t = std::clamp(QPointF::dotProduct(point - a, ab) / lengthSquared, 0.0, 1.0);
    return QLineF(point, a + t * ab).length();
}

// The segment from a to b with its ends pulled back by the given lengths (for atom labels).
QLineF Shortened(const QPointF& a, const QPointF& b, double fromA, double fromB)
{
    const QLineF line(a, b);
    const double length = line.length();
    if (length <= fromA + fromB)
        return QLineF(line.center(), line.center());
    return QLineF(line.pointAt(fromA / length), line.pointAt(1.0 - fromB / length));
}

}

MoleculeDrawing::MoleculeDrawing(QWidget* parent)
    : QWidget(parent)
    , m_worker(new LayoutWorker(this))
    , m_budget(new QTimer(this))
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    m_budget->setSingleShot(true);
    connect(m_worker, &LayoutWorker::started, this, &MoleculeDrawing::LayoutStarted);
    connect(m_worker, &LayoutWorker::finished, this, &MoleculeDrawing::LayoutFinished);
    connect(m_budget, &QTimer::timeout, this, &MoleculeDrawing::LayoutTookTooLong);
}

MoleculeDrawing::~MoleculeDrawing() = default;

void MoleculeDrawing::SetMolecule(Molecule* molecule)
{
    if (molecule == m_molecule)
        return;
    AbandonLayout();
    m_molecule = molecule;
    m_depiction = molecule ? &DepictionFor(*molecule) : nullptr;
    m_zoom = 1.0;
    m_pan = QPointF();
    CountVisibleBonds();
    if (m_depiction && m_depiction->IsProvisional())
        RequestLayout();
}

void MoleculeDrawing::ForgetMolecule(Molecule* molecule)
{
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
    CachedDepiction& cached = m_depictions[&molecule];
    cached.lastShown = ++m_showCount;
    if (!cached.depiction)
        cached.depiction = std::make_unique<MoleculeDepiction>(molecule, MoleculeDepiction::Completion::Later);
    MoleculeDepiction& depiction = *cached.depiction;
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
    m_awaitedTicket = m_worker->Request(m_depiction->LayoutInput());
}

// The budget counts from here, not from the request: waiting for a loader to let go of Open Babel is not the
// layout's time.
void MoleculeDrawing::LayoutStarted(quint64 ticket)
{
    if (ticket != m_awaitedTicket)
        return;
    m_layoutClock.start();
    m_budget->start(m_layoutBudgetMs);
}

void MoleculeDrawing::LayoutFinished(quint64 ticket, const std::shared_ptr<const DepictionLayout::Result>& result)
{
    if (ticket != m_awaitedTicket || !m_depiction)
        return;
    // A result queued behind the budget's timeout is as late as one that comes after it.
    if (m_layoutClock.isValid() && m_layoutClock.elapsed() >= m_layoutBudgetMs) {
        LayoutTookTooLong();
        return;
    }
    m_awaitedTicket = 0;
    m_budget->stop();
    m_layoutClock.invalidate();
    m_depiction->Complete(*result);
    m_zoom = 1.0;
    m_pan = QPointF();
    CountVisibleBonds();
}

void MoleculeDrawing::LayoutTookTooLong()
{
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
    m_carbonHydrogensShown = shown;
    CountVisibleBonds();
}

void MoleculeDrawing::CountVisibleBonds()
{
    m_visibleBondCounts.clear();
    if (m_depiction) {
        m_visibleBondCounts.assign(m_depiction->Atoms().size(), 0);
        for (const Bond* bond : m_depiction->Bonds()) {
            if (IsShown(*bond)) {
                ++m_visibleBondCounts[IndexOf(*bond->GetFirstAtom())];
                ++m_visibleBondCounts[IndexOf(*bond->GetSecondAtom())];
            }
        }
    }
    Invalidate();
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
    return FitScale() * m_zoom;
}

QPointF MoleculeDrawing::PositionOf(const Atom& atom) const
{
    const int index = m_depiction ? m_depiction->IndexOf(&atom) : -1;
    if (index < 0 || !IsShown(static_cast<std::size_t>(index)))
        return NotDrawn;
    return ToWidget(m_depiction->PositionOf(static_cast<std::size_t>(index)));
}

QPointF MoleculeDrawing::PositionOf(const Bond& bond) const
{
    const QPointF first = PositionOf(*bond.GetFirstAtom());
    const QPointF second = PositionOf(*bond.GetSecondAtom());
    if (first == NotDrawn || second == NotDrawn)
        return NotDrawn;
    return (first + second) / 2.0;
}

TreeNode* MoleculeDrawing::NodeAt(const QPointF& position) const
{
    if (!m_depiction)
        return nullptr;
    const double radius = std::max(LabelPixels() * 0.6, 4.0);
    const auto& atoms = m_depiction->Atoms();
    Atom* nearestAtom = nullptr;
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
    for (Bond* bond : m_depiction->Bonds()) {
        if (!IsShown(*bond))
            continue;
        const double distance =
            DistanceToSegment(position, PositionOf(*bond->GetFirstAtom()), PositionOf(*bond->GetSecondAtom()));
        if (distance <= nearestDistance) {
            nearest = bond;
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
    m_pressPosition = event->position();
    m_pressedOnEmptySpace = false;
    m_panning = false;
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (TreeNode* node = NodeAt(event->position()))
        emit nodeClicked(node, event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    else
        m_pressedOnEmptySpace = true;
}

void MoleculeDrawing::mouseMoveEvent(QMouseEvent* event)
{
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
    if (event->button() == Qt::LeftButton && m_pressedOnEmptySpace && !m_panning)
        emit emptySpaceClicked();
    m_pressedOnEmptySpace = false;
    m_panning = false;
}

void MoleculeDrawing::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y();
    if (steps == 0)
        return;
    ZoomAround(std::pow(ZoomStep, steps / 120.0), event->position());
    event->accept();
}

// Keeps the point of the molecule under the anchor where it is.
void MoleculeDrawing::ZoomAround(double factor, const QPointF& anchor)
{
    if (IsEmpty() || !std::isfinite(factor) || factor <= 0.0)
        return;
    const double fit = FitScale();
    const double zoom = std::clamp(m_zoom * factor, MinZoom, std::max(1.0, MaxPixelsPerBond / fit));
    const QPointF fixed = FromWidget(anchor);
    m_zoom = zoom;
    m_pan += anchor - ToWidget(fixed);
    Invalidate();
}

void MoleculeDrawing::Invalidate()
{
    m_pictureValid = false;
    update();
}

QPointF MoleculeDrawing::ToWidget(const QPointF& point) const
{
    const double scale = Scale();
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
    return centre + QPointF(offset.x() / scale, -offset.y() / scale);
}

double MoleculeDrawing::FitScale() const
{
    const QRectF extent = m_depiction ? m_depiction->Extent() : QRectF();
    const double usableWidth = std::max(1.0, width() - 2 * Margin);
    const double usableHeight = std::max(1.0, height() - 2 * Margin);
    return std::min({MaxFitPixelsPerBond, usableWidth / std::max(extent.width(), 0.1),
                     usableHeight / std::max(extent.height(), 0.1)});
}

double MoleculeDrawing::LabelPixels() const
{
    return std::clamp(Scale() * 0.45, 7.0, 22.0);
}

bool MoleculeDrawing::IsShown(std::size_t atom) const
{
    return m_carbonHydrogensShown || !m_depiction->IsCarbonHydrogen(atom);
}

bool MoleculeDrawing::IsLabelled(std::size_t atom) const
{
    const Atom& shown = *m_depiction->Atoms()[atom];
    return shown.GetElement() != "C" || shown.GetCharge() != 0 || m_depiction->Isotope(atom) != 0 ||
           m_visibleBondCounts[atom] == 0;
}

bool MoleculeDrawing::IsShown(const Bond& bond) const
{
    return IsShown(IndexOf(*bond.GetFirstAtom())) && IsShown(IndexOf(*bond.GetSecondAtom()));
}

AtomLabel MoleculeDrawing::LabelOf(std::size_t atom) const
{
    const Atom& shown = *m_depiction->Atoms()[atom];
    return AtomLabel(shown.GetElement(), m_depiction->ImplicitHydrogens(atom), shown.GetCharge(),
                     m_depiction->Isotope(atom), m_depiction->RGroup(atom));
}

QString MoleculeDrawing::LabelText(const Atom& atom) const
{
    const int index = m_depiction ? m_depiction->IndexOf(&atom) : -1;
    if (index < 0 || !IsShown(static_cast<std::size_t>(index)) || !IsLabelled(static_cast<std::size_t>(index)))
        return {};
    return LabelOf(static_cast<std::size_t>(index)).Text();
}

QString MoleculeDrawing::NumberText(const Atom& atom) const
{
    const int index = m_depiction ? m_depiction->IndexOf(&atom) : -1;
    if (index < 0)
        return {};
    const std::uint32_t fileNumber = m_depiction->FileNumber(static_cast<std::size_t>(index));
    const QString position = QString::number(index + 1);
    return fileNumber == 0 ? position : QStringLiteral("%1 [%2]").arg(position).arg(fileNumber);
}

void MoleculeDrawing::SetAtomNumbersShown(bool shown)
{
    m_atomNumbersShown = shown;
    Invalidate();
}

bool MoleculeDrawing::AtomNumbersShown() const
{
    return m_atomNumbersShown;
}

std::size_t MoleculeDrawing::IndexOf(const Atom& atom) const
{
    return static_cast<std::size_t>(m_depiction->IndexOf(&atom));
}

void MoleculeDrawing::Render(QPainter& painter) const
{
    if (IsEmpty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter, m_molecule ? tr("No atoms to draw (see the problems below, if any).") : QString());
        return;
    }
    RenderSelection(painter);
    if (Scale() < DetailPixelsPerBond) {
        RenderOutline(painter);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF visible = QRectF(rect()).adjusted(-Margin, -Margin, Margin, Margin);
    for (std::size_t i = 0; i < m_depiction->Bonds().size(); ++i) {
        const Bond& bond = *m_depiction->Bonds()[i];
        if (!IsShown(bond))
            continue;
        const QRectF box = QRectF(PositionOf(*bond.GetFirstAtom()), PositionOf(*bond.GetSecondAtom())).normalized();
        if (visible.intersects(box.adjusted(-1, -1, 1, 1)))
            RenderBond(painter, i);
    }
    RenderAromaticRings(painter);
    for (std::size_t i = 0; i < m_depiction->Atoms().size(); ++i) {
        if (IsShown(i) && IsLabelled(i) && visible.contains(ToWidget(m_depiction->PositionOf(i))))
            RenderAtom(painter, i);
    }
    if (m_atomNumbersShown)
        RenderAtomNumbers(painter, visible);
}

// Below right of each atom, small and in a colour of its own so that it does not read as part of the label.
void MoleculeDrawing::RenderAtomNumbers(QPainter& painter, const QRectF& visible) const
{
    QFont numberFont = font();
    numberFont.setPixelSize(std::max(7, static_cast<int>(LabelPixels() * 0.6)));
    painter.setFont(numberFont);
    painter.setPen(NumberColor);
    for (std::size_t i = 0; i < m_depiction->Atoms().size(); ++i) {
        const QPointF centre = ToWidget(m_depiction->PositionOf(i));
        if (IsShown(i) && visible.contains(centre))
            painter.drawText(centre + QPointF(LabelPixels() * 0.45, LabelPixels() * 0.8),
                             NumberText(*m_depiction->Atoms()[i]));
    }
}

// A large molecule seen whole: every bond as one thin line, drawn in one call.
void MoleculeDrawing::RenderOutline(QPainter& painter) const
{
    std::vector<QLineF> lines;
    lines.reserve(m_depiction->Bonds().size());
    for (const Bond* bond : m_depiction->Bonds()) {
        if (IsShown(*bond))
            lines.emplace_back(PositionOf(*bond->GetFirstAtom()), PositionOf(*bond->GetSecondAtom()));
    }
    painter.setPen(QPen(SkeletonColor, 1.0));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    std::vector<QPointF> points;
    for (std::size_t i = 0; i < m_depiction->Atoms().size(); ++i) {
        if (m_visibleBondCounts[i] == 0 && IsShown(i))
            points.push_back(ToWidget(m_depiction->PositionOf(i)));
    }
    painter.setPen(QPen(SkeletonColor, 2.0));
    painter.drawPoints(points.data(), static_cast<int>(points.size()));
}

void MoleculeDrawing::RenderSelection(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = std::clamp(Scale() * 0.22, 4.0, 12.0);
    painter.setPen(QPen(SelectionColor, width, Qt::SolidLine, Qt::RoundCap));
    for (const Bond* bond : m_depiction->Bonds()) {
        if (bond->IsSelected() && IsShown(*bond))
            painter.drawLine(PositionOf(*bond->GetFirstAtom()), PositionOf(*bond->GetSecondAtom()));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(SelectionColor);
    const double radius = std::max(LabelPixels() * 0.75, width);
    for (std::size_t i = 0; i < m_depiction->Atoms().size(); ++i) {
        if (m_depiction->Atoms()[i]->IsSelected() && IsShown(i))
            painter.drawEllipse(ToWidget(m_depiction->PositionOf(i)), radius, radius);
    }
    painter.restore();
}

void MoleculeDrawing::RenderBond(QPainter& painter, std::size_t index) const
{
    const Bond& bond = *m_depiction->Bonds()[index];
    const std::size_t first = IndexOf(*bond.GetFirstAtom());
    const std::size_t second = IndexOf(*bond.GetSecondAtom());
    const double labelGap = LabelPixels() * 0.6;
    const QLineF line = Shortened(ToWidget(m_depiction->PositionOf(first)), ToWidget(m_depiction->PositionOf(second)),
                                  IsLabelled(first) ? labelGap : 0.0, IsLabelled(second) ? labelGap : 0.0);
    if (line.length() <= 0.0)
        return;
    const int stereo = m_depiction->Stereo(index);
    if (stereo != 0 && bond.GetOrder() == 1) {
        RenderStereoBond(painter, line, stereo > 0, ElementColor(bond.GetFirstAtom()->GetElement()));
        return;
    }
    const int lines = m_depiction->IsAromatic(index) ? 1 : std::clamp(bond.GetOrder(), 1, 3);
    const QPointF normal = QPointF(-line.dy(), line.dx()) / line.length() * (Scale() * MultipleBondGap);
    const double width = std::clamp(Scale() * 0.04, 1.0, 3.0);
    const QColor firstColor = ElementColor(bond.GetFirstAtom()->GetElement());
    const QColor secondColor = ElementColor(bond.GetSecondAtom()->GetElement());
    for (int i = 0; i < lines; ++i) {
        const QPointF offset = normal * (2.0 * i - (lines - 1));
        const QLineF shifted = line.translated(offset);
        // Each half in the colour of its atom.
        painter.setPen(QPen(firstColor, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(shifted.p1(), shifted.center());
        painter.setPen(QPen(secondColor, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(shifted.center(), shifted.p2());
    }
}

// A wedge is a filled triangle widening away from the stereo centre; a hash, rungs widening the same way.
void MoleculeDrawing::RenderStereoBond(QPainter& painter, const QLineF& line, bool wedge, const QColor& color) const
{
    const QPointF across = QPointF(-line.dy(), line.dx()) / line.length() * (Scale() * WedgeHalfWidth);
    painter.save();
    if (wedge) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        const QPointF triangle[3] = {line.p1(), line.p2() + across, line.p2() - across};
        painter.drawPolygon(triangle, 3);
    } else {
        painter.setPen(QPen(color, std::clamp(Scale() * 0.03, 1.0, 2.0)));
        const int rungs = std::max(3, static_cast<int>(line.length() / 4.0));
        for (int i = 1; i <= rungs; ++i) {
            const double t = static_cast<double>(i) / rungs;
            const QPointF centre = line.pointAt(t);
            painter.drawLine(centre + across * t, centre - across * t);
        }
    }
    painter.restore();
}

void MoleculeDrawing::RenderAromaticRings(QPainter& painter) const
{
    painter.setPen(QPen(SkeletonColor, std::clamp(Scale() * 0.03, 1.0, 2.5)));
    painter.setBrush(Qt::NoBrush);
    for (const auto& ring : m_depiction->AromaticRings()) {
        QPointF centre;
        for (std::size_t atom : ring)
            centre += m_depiction->PositionOf(atom);
        centre /= static_cast<double>(ring.size());
        double distance = 0.0;
        for (std::size_t atom : ring)
            distance += QLineF(centre, m_depiction->PositionOf(atom)).length();
        const double radius = 0.6 * distance / static_cast<double>(ring.size()) * Scale();
        painter.drawEllipse(ToWidget(centre), radius, radius);
    }
}

void MoleculeDrawing::RenderAtom(QPainter& painter, std::size_t index) const
{
    const Atom& atom = *m_depiction->Atoms()[index];
    const AtomLabel label = LabelOf(index);
    const QPointF centre = ToWidget(m_depiction->PositionOf(index));
    QFont labelFont = font();
    labelFont.setPixelSize(static_cast<int>(LabelPixels()));
    painter.setFont(labelFont);
    painter.setPen(ElementColor(atom.GetElement()));
    // The element sits on the atom's position; the mass number goes before it, hydrogens and charge after.
    const QFontMetricsF metrics(labelFont);
    const double left = centre.x() - metrics.horizontalAdvance(label.Before()) -
                        metrics.horizontalAdvance(label.Element()) / 2.0;
    const double height = LabelPixels() * 2.0;
    const QRectF box(QPointF(left, centre.y() - height / 2.0), QSizeF(metrics.horizontalAdvance(label.Text()) + 2.0,
                                                                      height));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label.Text());
}

/*
 * Draws every atom and bond of a document, collected once in the constructor, at the atoms' own x
 * and y. The extent of all atoms sets the centre, and Scale fits that extent into the widget at no
 * more than 60 pixels per unit. Painting draws bonds first and atoms over them. A click is mapped
 * back to an atom within the atom radius, or to the nearest bond within 6 pixels. It is reported
 * by a signal, and the selection is left to the receiver.
 */
#include "app/molecules/MoleculeDrawing.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/ChemDoc.h"
#include "chem/TreeIterator.h"
#include "chem/TreeRoot.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Pixels kept free on each side when fitting.
constexpr double Margin = 24.0;
constexpr double MaxPixelsPerUnit = 60.0;
// Atom circles shrink with the drawing so that they never cover the middle of a bond.
constexpr double MaxAtomRadius = 9.0;
// At 20 pixels per unit the radius is 0.3 × 20 = 6; from 30 pixels per unit on, it stays at 9.
constexpr double AtomRadiusPerUnit = 0.3;
// In pixels; it is also the bound a bond must beat to be picked.
constexpr double BondPickDistance = 6.0;
// Bond lines are placed twice this far apart, 7 pixels.
constexpr double DoubleBondOffset = 3.5;
const QColor SelectionColor(255, 140, 0);

// Only the label colour; any other element is dark grey.
QColor ElementColor(const std::string& element)
{
    if (element == "N")
        return QColor(40, 60, 220);
    if (element == "O")
        return QColor(220, 30, 30);
    if (element == "S")
        return QColor(190, 160, 0);
    if (element == "F" || element == "Cl" || element == "Br" || element == "I")
        return QColor(20, 150, 40);
    return QColor(40, 40, 40);
}

double DistanceToSegment(const QPointF& point, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    if (lengthSquared <= 0.0)
        return QLineF(point, a).length();
    // t is clamped to [0, 1], so a point past an end measures to that atom. For a = (0,0), b =
    // (10,0) and point (15,3), t = 1.5 becomes 1, and the distance is √34 ≈ 5.83.
    const double t = std::clamp(QPointF::dotProduct(point - a, ab) / lengthSquared, 0.0, 1.0);
    return QLineF(point, a + t * ab).length();
}

}

MoleculeDrawing::MoleculeDrawing(ChemDoc& document, QWidget* parent)
    : QWidget(parent)
{
    DescendentIterator atoms(document.GetTreeRoot(), Atom::classType, false, Iterator::Ignore);
    while (Object* atom = atoms.GetNext())
        m_atoms.push_back(static_cast<Atom*>(atom));
    DescendentIterator bonds(document.GetTreeRoot(), Bond::classType, false, Iterator::Ignore);
    while (Object* bond = bonds.GetNext())
        m_bonds.push_back(static_cast<Bond*>(bond));
    for (const Atom* atom : m_atoms)
        m_extent |= QRectF(atom->GetX(), atom->GetY(), 0.0, 0.0).adjusted(-0.01, -0.01, 0.01, 0.01);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

MoleculeDrawing::~MoleculeDrawing() = default;

bool MoleculeDrawing::IsEmpty() const
{
    return m_atoms.empty();
}

QPointF MoleculeDrawing::PositionOf(const Atom& atom) const
{
    return ToWidget(atom.GetX(), atom.GetY());
}

QPointF MoleculeDrawing::PositionOf(const Bond& bond) const
{
    return (PositionOf(*bond.GetFirstAtom()) + PositionOf(*bond.GetSecondAtom())) / 2.0;
}

TreeNode* MoleculeDrawing::NodeAt(const QPointF& position) const
{
    const double radius = AtomRadius();
    // The first atom within the radius wins, not the nearest.
    for (Atom* atom : m_atoms) {
        if (QLineF(position, PositionOf(*atom)).length() <= radius)
            return atom;
    }
    Bond* nearest = nullptr;
    double nearestDistance = BondPickDistance;
    for (Bond* bond : m_bonds) {
        const double distance =
            DistanceToSegment(position, PositionOf(*bond->GetFirstAtom()), PositionOf(*bond->GetSecondAtom()));
        // With <=, the later of two equally near bonds is picked.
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

void MoleculeDrawing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Bond* bond : m_bonds)
        PaintBond(painter, *bond);
    for (const Atom* atom : m_atoms)
        PaintAtom(painter, *atom);
}

void MoleculeDrawing::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (TreeNode* node = NodeAt(event->position()))
        emit nodeClicked(node, event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    else
        emit emptySpaceClicked();
}

QPointF MoleculeDrawing::ToWidget(double x, double y) const
{
    const double scale = Scale();
    const QPointF centre(width() / 2.0, height() / 2.0);
    // Chemical y grows upwards.
    return centre + QPointF((x - m_extent.center().x()) * scale, -(y - m_extent.center().y()) * scale);
}

double MoleculeDrawing::Scale() const
{
    const double usableWidth = std::max(1.0, width() - 2 * Margin);
    const double usableHeight = std::max(1.0, height() - 2 * Margin);
    // The floors of 1 pixel and 0.1 unit avoid dividing by zero for a tiny widget or a single
    // atom. For a 420×320 widget and a 6×2 extent, the candidates are 62 and 136, so the scale is
    // capped at 60.
    return std::min({MaxPixelsPerUnit, usableWidth / std::max(m_extent.width(), 0.1),
                     usableHeight / std::max(m_extent.height(), 0.1)});
}

double MoleculeDrawing::AtomRadius() const
{
    return std::min(MaxAtomRadius, AtomRadiusPerUnit * Scale());
}

void MoleculeDrawing::PaintBond(QPainter& painter, const Bond& bond) const
{
    const QPointF a = PositionOf(*bond.GetFirstAtom());
    const QPointF b = PositionOf(*bond.GetSecondAtom());
    if (bond.IsSelected()) {
        // The 9-pixel halo goes under the bond line, so it shows as a border.
        painter.setPen(QPen(SelectionColor, 9.0, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(a, b);
    }
    painter.setPen(QPen(QColor(40, 40, 40), 1.6));
    // Orders below 2, including 0, are drawn as one line.
    if (bond.GetOrder() < 2) {
        painter.drawLine(a, b);
        return;
    }
    const QLineF line(a, b);
    // A zero-length bond gets a zero normal, so its lines overlap.
    const QPointF normal = line.length() > 0.0 ? QPointF(-line.dy(), line.dx()) / line.length() : QPointF();
    const int lines = std::min(bond.GetOrder(), 3);
    for (int i = 0; i < lines; ++i) {
        // Offsets are centred on the bond: a double bond gets −3.5 and +3.5; a triple bond gets
        // −7, 0 and +7.
        const QPointF offset = normal * DoubleBondOffset * (i - (lines - 1) / 2.0) * 2.0;
        painter.drawLine(a + offset, b + offset);
    }
}

void MoleculeDrawing::PaintAtom(QPainter& painter, const Atom& atom) const
{
    const QPointF centre = PositionOf(atom);
    const double radius = AtomRadius();
    const QRectF circle(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    if (atom.IsSelected()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(SelectionColor);
        painter.drawEllipse(circle.adjusted(-2, -2, 2, 2));
    }
    // An unselected carbon has no label, so its bonds meet bare.
    if (atom.GetElement() == "C" && !atom.IsSelected())
        return;
    painter.setPen(Qt::NoPen);
    // A base-coloured disc hides the bond ends under the label.
    painter.setBrush(palette().base());
    painter.drawEllipse(circle);
    painter.setPen(ElementColor(atom.GetElement()));
    painter.drawText(circle, Qt::AlignCenter, QString::fromStdString(atom.GetElement()));
}

#pragma once

#include <QRectF>
#include <QWidget>

#include <vector>

class Atom;
class Bond;
class ChemDoc;
class TreeNode;

// A 2D drawing of a document's molecules. Selected atoms and bonds are highlighted; a click on an atom or a bond
// asks for it to be selected (with Ctrl, to be added to or removed from the selection); a click on empty space
// asks for the selection to be cleared.
class MoleculeDrawing : public QWidget
{
    Q_OBJECT

public:
    explicit MoleculeDrawing(ChemDoc& document, QWidget* parent = nullptr);
    ~MoleculeDrawing() override;

    bool IsEmpty() const;
    // Where an atom, or the middle of a bond, is drawn in widget coordinates.
    QPointF PositionOf(const Atom& atom) const;
    QPointF PositionOf(const Bond& bond) const;
    // The atom or bond drawn at a widget position (atoms win over bonds); null when there is none.
    TreeNode* NodeAt(const QPointF& position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void nodeClicked(TreeNode* node, bool toggle);
    void emptySpaceClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointF ToWidget(double x, double y) const;
    double Scale() const;
    double AtomRadius() const;
    void PaintBond(QPainter& painter, const Bond& bond) const;
    void PaintAtom(QPainter& painter, const Atom& atom) const;

    std::vector<Atom*> m_atoms;
    std::vector<Bond*> m_bonds;
    QRectF m_extent;
};

#pragma once

#include "chem/TreeNode.h"

// An atom, labelled by element and 1-based index ("C1"), with the coordinates its file gives (z is 0 in a 2D file)
// and its formal charge. A drawing lays out its own positions from these.
class ORRAHOST_EXPORT Atom : public TreeNode
{
    ORRA_DATA_MODEL_CLASS(TreeNode, 7)

public:
    Atom(const std::string& element, int index, double x = 0.0, double y = 0.0, double z = 0.0, int charge = 0);

    const std::string& GetElement() const;
    int GetIndex() const;
    double GetX() const;
    double GetY() const;
    double GetZ() const;
    int GetCharge() const;

private:
    std::string m_element;
    int m_index;
    double m_x;
    double m_y;
    double m_z;
    int m_charge;
};

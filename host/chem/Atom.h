#pragma once

#include "chem/TreeNode.h"

// An atom, labelled by element and 1-based index ("C1"). Coordinates are 2D drawing positions.
class ORRAHOST_EXPORT Atom : public TreeNode
{
    ORRA_DATA_MODEL_CLASS(TreeNode, 7)

public:
    Atom(const std::string& element, int index, double x = 0.0, double y = 0.0);

    const std::string& GetElement() const;
    int GetIndex() const;
    double GetX() const;
    double GetY() const;

private:
    std::string m_element;
    int m_index;
    double m_x;
    double m_y;
};

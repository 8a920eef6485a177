#pragma once

#include "chem/TreeNode.h"

// A molecule; its atoms and bonds are its children.
class ORRAHOST_EXPORT Molecule : public TreeNode
{
    ORRA_DATA_MODEL_CLASS(TreeNode, 6)

public:
    explicit Molecule(const std::string& label = std::string());
};

#pragma once

#include "chem/TreeNode.h"

// A node of a pharmacophore query: an operator over its children, or (under a FeatureSet) one feature.
class ORRAHOST_EXPORT QueryOp : public TreeNode
{
    ORRA_DATA_MODEL_CLASS(TreeNode, 5)

public:
    // FeatureSet (4) holds the query's features as its children.
    enum OpType { Feature = 0, And = 1, Or = 2, Not = 3, FeatureSet = 4 };

    explicit QueryOp(const std::string& label = std::string(), OpType op = Feature);

    OpType GetOp() const;

private:
    OpType m_op;
};

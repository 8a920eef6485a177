#pragma once

#include "chem/TreeNode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct RecordDetails;

// A molecule; its atoms and bonds are its children.
//
// A molecule read from a file keeps its atoms and bonds as compact records until its children are first asked for;
// they then become Atom and Bond children (atoms first, in record order, then bonds) and stay so. Until then a
// search for molecules does not build them.
class ORRAHOST_EXPORT Molecule : public TreeNode
{
    ORRA_DATA_MODEL_CLASS(TreeNode, 6)

public:
    explicit Molecule(const std::string& label = std::string());

    // Record atom n becomes Atom "<element><n>" (1-based). Elements longer than three characters are cut.
    void AddAtomRecord(const std::string& element, double x, double y, double z, int charge);
    // Atoms by 0-based record position; a bond naming an atom that has no record is not added (false).
    bool AddBondRecord(std::uint32_t first, std::uint32_t second, int order);
    // Room for that many records, so that a molecule read from a file holds no spare capacity.
    void ReserveRecords(std::size_t atoms, std::size_t bonds);

    // Null when the file said nothing beyond the records.
    void SetRecordDetails(std::shared_ptr<const RecordDetails> details);
    const RecordDetails* GetRecordDetails() const;

    bool MayHaveDescendantsOf(ClassType type) const override;
    bool MayHaveDescendantLabelled(const std::string& label) const override;

protected:
    void BuildChildren() override;
    // Forgets the atoms, bonds and record details, built or not; the children are pending again.
    void ReleaseRecords();

private:
    struct AtomRecord
    {
        double x;
        double y;
        double z;
        std::array<char, 4> element;
        std::int8_t charge;
    };
    struct BondRecord
    {
        std::uint32_t first;
        std::uint32_t second;
        std::uint8_t order;
    };

    // Kept apart so that a molecule that holds none (a library's molecule not yet read) stays small.
    struct Records
    {
        std::vector<AtomRecord> atoms;
        std::vector<BondRecord> bonds;
        std::shared_ptr<const RecordDetails> details;
    };

    // The 0-based record of an atom label ("N3" is record 2 when that record is a nitrogen); -1 when none is.
    long long AtomRecordLabelled(const std::string& label) const;
    Records& EnsureRecords();

    std::unique_ptr<Records> m_records;
};

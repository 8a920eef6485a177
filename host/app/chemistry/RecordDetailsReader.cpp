#include "app/chemistry/RecordDetailsReader.h"

#include "chem/RecordDetails.h"

#include <openbabel/atom.h>
#include <openbabel/bond.h>
#include <openbabel/generic.h>
#include <openbabel/mol.h>
#include <openbabel/residue.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace {

const std::string V3000AtomsBegin = "M  V30 BEGIN ATOM";
const std::string V3000AtomsEnd = "M  V30 END ATOM";
const std::string V3000Prefix = "M  V30 ";
const std::string Mol2Atoms = "@<TRIPOS>ATOM";
const std::string Mol2Section = "@<TRIPOS>";
// Mass and R-group numbers are kept in 16 bits.
constexpr unsigned int MaxNumber = std::numeric_limits<std::uint16_t>::max();

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The leading number of a line; false when it has none or it does not fit.
bool LeadingNumber(const std::string& line, std::uint32_t& number)
{
    std::istringstream fields(line);
    unsigned long long value = 0;
    if (!(fields >> value) || value > std::numeric_limits<std::uint32_t>::max())
        return false;
    number = static_cast<std::uint32_t>(value);
    return true;
}

// The first field of each line of the V3000 atom block, or of the MOL2 ATOM section.
std::vector<std::uint32_t> AtomIdsInText(const std::string& text)
{
    std::vector<std::uint32_t> ids;
    std::istringstream lines(text);
    std::string line;
    bool v3000 = false;
    bool mol2 = false;
    bool continued = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (v3000 || mol2) {
            if ((v3000 && StartsWith(line, V3000AtomsEnd)) || (mol2 && StartsWith(line, Mol2Section)))
                return ids;
            // A V3000 line ending in '-' goes on in the next line, which holds no atom of its own.
            const bool wasContinued = continued;
            continued = v3000 && !line.empty() && line.back() == '-';
            if (wasContinued || line.find_first_not_of(" \t") == std::string::npos)
                continue;
            std::uint32_t id = 0;
            if (!LeadingNumber(v3000 ? line.substr(std::min(line.size(), V3000Prefix.size())) : line, id))
                return {};
            ids.push_back(id);
        } else {
            v3000 = StartsWith(line, V3000AtomsBegin);
            mol2 = StartsWith(line, Mol2Atoms);
        }
    }
    return v3000 || mol2 ? ids : std::vector<std::uint32_t>();
}

std::vector<std::uint32_t> PdbSerials(OpenBabel::OBMol& mol)
{
    // Only residues the file itself gave: asking an atom for its residue otherwise starts the toolkit's chain
    // perception, a recursion as deep as the longest chain, which a long enough chain ends with a stack overflow.
    if (mol.NumResidues() == 0)
        return {};
    std::vector<std::uint32_t> serials;
    for (unsigned int i = 1; i <= mol.NumAtoms(); ++i) {
        OpenBabel::OBAtom* atom = mol.GetAtom(static_cast<int>(i));
        OpenBabel::OBResidue* residue = atom->GetResidue();
        const unsigned int serial = residue ? residue->GetSerialNum(atom) : 0;
        if (serial == 0)
            return {};
        serials.push_back(serial);
    }
    return serials;
}

// The ninth field of each line of the MOL2 ATOM section; empty when a line has none.
std::vector<float> Mol2PartialCharges(const std::string& text)
{
    std::vector<float> charges;
    std::istringstream lines(text);
    std::string line;
    bool atoms = false;
    while (std::getline(lines, line)) {
        if (atoms && StartsWith(line, Mol2Section))
            break;
        if (!atoms) {
            atoms = StartsWith(line, Mol2Atoms);
            continue;
        }
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        std::istringstream fields(line);
        std::string skipped;
        for (int field = 0; field < 8; ++field)
            fields >> skipped;
        float charge = 0;
        if (!(fields >> charge) || !std::isfinite(charge))
            return {};
        charges.push_back(charge);
    }
    return charges;
}

// The atom and residue names of a record whose file gave residues (see PdbSerials).
void PdbNames(OpenBabel::OBMol& mol, RecordDetails& details)
{
    if (mol.NumResidues() == 0)
        return;
    for (unsigned int i = 1; i <= mol.NumAtoms(); ++i) {
        OpenBabel::OBAtom* atom = mol.GetAtom(static_cast<int>(i));
        OpenBabel::OBResidue* residue = atom->GetResidue();
        if (!residue) {
            details.atomNames.clear();
            details.residues.clear();
            return;
        }
        std::string name = residue->GetAtomID(atom);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        std::string chain(1, residue->GetChain());
        details.atomNames.push_back(name);
        details.residues.push_back(residue->GetName() + " " + std::to_string(residue->GetNum()) +
                                   (chain == " " || chain[0] == '\0' ? std::string() : " " + chain));
    }
}

// Kept only when some number differs from its atom's 1-based position.
std::vector<std::uint32_t> FileAtomNumbers(OpenBabel::OBMol& mol, const std::string& recordText)
{
    std::vector<std::uint32_t> numbers = AtomIdsInText(recordText);
    if (numbers.empty())
        numbers = PdbSerials(mol);
    if (numbers.size() != mol.NumAtoms())
        return {};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] != i + 1)
            return numbers;
    }
    return {};
}

template <class T>
void KeepIfAny(std::vector<T>& values)
{
    if (std::all_of(values.begin(), values.end(), [](T value) { return value == 0; }))
        values.clear();
}

int RGroupOf(OpenBabel::OBAtom& atom)
{
    if (atom.GetAtomicNum() != 0)
        return 0;
    const auto* number = dynamic_cast<OpenBabel::OBPairInteger*>(atom.GetData("Atom Class"));
    return number ? std::clamp(number->GetGenericValue(), 0, static_cast<int>(MaxNumber)) : 0;
}

}

std::shared_ptr<const RecordDetails> RecordDetailsReader::Read(const OpenBabel::OBMol& record,
                                                               const std::string& recordText, bool bondOrdersGuessed)
{
    // Open Babel's accessors are not const.
    auto& mol = const_cast<OpenBabel::OBMol&>(record);
    auto details = std::make_shared<RecordDetails>();
    for (OpenBabel::OBGenericData* data : mol.GetAllData(OpenBabel::OBGenericDataType::PairData)) {
        if (data->GetOrigin() == OpenBabel::fileformatInput)
            details->dataItems.emplace_back(data->GetAttribute(), data->GetValue());
    }
    details->atomNumbers = FileAtomNumbers(mol, recordText);
    details->partialCharges = Mol2PartialCharges(recordText);
    if (details->partialCharges.size() != mol.NumAtoms())
        details->partialCharges.clear();
    PdbNames(mol, *details);
    details->bondOrdersGuessed = bondOrdersGuessed && mol.NumBonds() > 0;
    for (unsigned int i = 1; i <= mol.NumAtoms(); ++i) {
        OpenBabel::OBAtom* atom = mol.GetAtom(static_cast<int>(i));
        details->isotopes.push_back(static_cast<std::uint16_t>(std::min<unsigned int>(atom->GetIsotope(), MaxNumber)));
        details->rGroups.push_back(static_cast<std::uint16_t>(RGroupOf(*atom)));
    }
    for (unsigned int i = 0; i < mol.NumBonds(); ++i) {
        OpenBabel::OBBond* bond = mol.GetBond(static_cast<int>(i));
        details->bondStereo.push_back(bond->IsWedge() ? 1 : bond->IsHash() ? -1 : 0);
    }
    KeepIfAny(details->isotopes);
    KeepIfAny(details->rGroups);
    KeepIfAny(details->bondStereo);
    // Bonds naming atom ids that the reader could not match stay behind as virtual bonds, and are lost.
    const std::size_t unmatched = mol.GetAllData(OpenBabel::OBGenericDataType::VirtualBondData).size();
    if (unmatched > 0)
        details->note = std::to_string(unmatched) + (unmatched == 1 ? " bond names" : " bonds name") +
                        " atom ids that Open Babel could not match and " +
                        (unmatched == 1 ? "was" : "were") + " dropped";
    if (details->dataItems.empty() && details->atomNumbers.empty() && details->isotopes.empty() &&
        details->rGroups.empty() && details->bondStereo.empty() && details->partialCharges.empty() &&
        details->atomNames.empty() && !details->bondOrdersGuessed && details->note.empty())
        return {};
    return details;
}

#pragma once

#include <QString>

#include <string>

// The text drawn for an atom, as chemists write it: the element with the hydrogens the file leaves implicit (OH,
// NH₂), the mass number before it (¹³C), the charge after (NH⁺, O⁻, Fe²⁺). An element-less atom ("*", Open Babel's
// dummy atom) is a substituent: R, or R1, R10 with its R-group number.
class AtomLabel
{
public:
    AtomLabel(const std::string& element, int implicitHydrogens, int charge, int isotope = 0, int rGroup = 0);

    // Drawn before the element, the element, and after it: the element is what sits on the atom's position.
    const QString& Before() const;
    const QString& Element() const;
    const QString& After() const;
    QString Text() const;

private:
    QString m_before;
    QString m_element;
    QString m_after;
};

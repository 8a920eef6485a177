/*
 * Builds the three pieces of an atom's label from its element, implicit hydrogen count, charge,
 * mass number and R-group number. The constructor fills them once and the accessors only read
 * them. Digits become superscript (mass number, charge size) or subscript (hydrogen count) by
 * indexing a ten-character figure string with each digit's value.
 */
#include "app/depiction/AtomLabel.h"

#include <cstdlib>

namespace {

// A label beyond these is a damaged record, not chemistry; it is drawn without them.
constexpr int MaxHydrogens = 8;
constexpr int MaxCharge = 8;

QString Superscript(const QString& digits)
{
    static const QString figures = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹");
    QString result;
    for (QChar digit : digits)
        result += figures[digit.digitValue()];
    return result;
}

QString Subscript(int number)
{
    static const QString figures = QStringLiteral("₀₁₂₃₄₅₆₇₈₉");
    QString result;
    for (QChar digit : QString::number(number))
        result += figures[digit.digitValue()];
    return result;
}

QString Charge(int charge)
{
    // Charge 0 gives no text, +1 gives only the sign, -3 gives a superscript 3 followed by the
    // minus sign, and a size above MaxCharge gives nothing.
    if (charge == 0 || std::abs(charge) > MaxCharge)
        return {};
    const QString sign = charge > 0 ? QStringLiteral("⁺") : QStringLiteral("⁻");
    return std::abs(charge) == 1 ? sign : Superscript(QString::number(std::abs(charge))) + sign;
}

bool IsSubstituent(const std::string& element)
{
    return element == "*" || element == "R" || element == "Xx";
}

}

AtomLabel::AtomLabel(const std::string& element, int implicitHydrogens, int charge, int isotope, int rGroup)
{
    if (IsSubstituent(element)) {
        // A substituent keeps only its charge, so rGroup 10 reads R10 and any hydrogen count or
        // mass number is ignored.
        m_element = rGroup > 0 ? QStringLiteral("R%1").arg(rGroup) : QStringLiteral("R");
        m_after = Charge(charge);
        return;
    }
    m_element = QString::fromStdString(element);
    if (isotope > 0)
        m_before = Superscript(QString::number(isotope));
    // One hydrogen gives a bare H and two give H with a subscript 2. A count above MaxHydrogens
    // writes no hydrogens, but the charge is still appended.
    if (implicitHydrogens > 0 && implicitHydrogens <= MaxHydrogens)
        m_after = implicitHydrogens == 1 ? QStringLiteral("H") : QStringLiteral("H") + Subscript(implicitHydrogens);
    m_after += Charge(charge);
}

const QString& AtomLabel::Before() const
{
    return m_before;
}

const QString& AtomLabel::Element() const
{
    return m_element;
}

const QString& AtomLabel::After() const
{
    return m_after;
}

QString AtomLabel::Text() const
{
    return m_before + m_element + m_after;
}

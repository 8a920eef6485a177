#include "editors/CombinationsTypePropEditor.h"

#include "common/StringUtils.h"
#include "common/TextConversion.h"
#include "model/SupporterQueryFeatures.h"
#include "parameters/ParameterFamily.h"
#include "support/TypeNameMatch.h"

#include <QLineEdit>

#include <limits>

namespace {

QString CountText(double count)
{
    return QString::number(count, 'g', 15);
}

// a·(a−1)·…·b, multiplied from b upwards; a·b when a is below b. A zero argument counts as 1. Held in a double
// throughout, so every platform rounds each step alike.
double FallingProduct(double a, double b)
{
    if (a == 0.0)
        a = 1.0;
    if (b == 0.0)
        b = 1.0;
    if (a < b)
        return a * b;
    double product = b;
    for (double factor = b + 1.0; factor <= a; factor += 1.0)
        product *= factor;
    return product;
}

// C(n, k) for whole numbers; fails when the falling product of n leaves the double range.
bool Combination(double n, double k, double& value)
{
    value = 0.0;
    if (n == 0.0 || k == 0.0)
        return true;
    const double numerator = FallingProduct(n, n - k + 1.0);
    const double denominator = FallingProduct(k, 1.0);
    const double quotient = numerator / denominator;
    // Written so that the NaN of two overflowed products fails as well.
    if (!(quotient <= std::numeric_limits<double>::max()))
        return false;
    value = quotient;
    return true;
}

int BoundValue(const Vesk::ParameterData& record)
{
    int bound = 0;
    StringUtils::StringToInteger(Common::ToSString(record.GetValueText()).c_str(), bound);
    return bound;
}

// The sum of C(features, k) for minimum ≤ k ≤ maximum; 0 when any term is out of the double range.
double CombinationSum(int features, int minimum, int maximum)
{
    if (minimum <= 0 || maximum <= 0 || features < minimum || features < maximum)
        return 0.0;
    double value = 0.0;
    for (double k = minimum; k <= maximum; k += 1.0) {
        if (!Combination(features, k, value))
            return 0.0;
    }
    double sum = 0.0;
    for (double k = minimum; k <= maximum; k += 1.0) {
        Combination(features, k, value);
        sum += value;
    }
    return sum;
}

}

CombinationsTypePropEditor::CombinationsTypePropEditor() = default;

CombinationsTypePropEditor::CombinationsTypePropEditor(const ParameterType& type, const QVariant& value)
    : TextFieldPropEditor(type, value)
{
}

CombinationsTypePropEditor::~CombinationsTypePropEditor() = default;

bool CombinationsTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {ParameterFamily::Combinations});
}

QString CombinationsTypePropEditor::ToString() const
{
    const QVariant value = GetValue();
    if (value.typeId() == QMetaType::Double)
        return CountText(value.toDouble());
    return TextFieldPropEditor::ToString();
}

bool CombinationsTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    value = CountText(CombinationCount()).toStdWString();
    secondText = value;
    return true;
}

QWidget* CombinationsTypePropEditor::CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                                                  const QStyleOptionViewItem&)
{
    return CreateComputedField(QVariant(CombinationCount()), parent, receiver, member);
}

double CombinationsTypePropEditor::CombinationCount() const
{
    const std::vector<Vesk::ParameterData> supporterData = GetSupporterData();
    const int features = CountSupporterQueryFeatures(supporterData);
    // The bounds are records 1 and 2; without them no count can be formed.
    if (features <= 0 || supporterData.size() < 3)
        return 0.0;
    return CombinationSum(features, BoundValue(supporterData[1]), BoundValue(supporterData[2]));
}

/*
 * Answers questions about the features of the query that the first supporter record names, reading
 * the file when the record names a query file and otherwise looking up the window object.
 */
#include "model/SupporterQueryFeatures.h"

#include "chem/QueryFeatureCount.h"
#include "chem/QueryFileFeatures.h"
#include "common/TextConversion.h"
#include "model/QueryModelFeatures.h"
#include "parameters/ParameterData.h"
#include "parameters/PEList.h"
#include "support/SupporterQuery.h"

namespace {

QStringList ReadRecordFileFeatures(const Vesk::ParameterData& record)
{
    // The record's value text is taken as the file path.
    return ReadQueryFileFeatures(Common::ToSString(record.GetValueText()));
}

}

int CountSupporterQueryFeatures(const std::vector<Vesk::ParameterData>& supporterData)
{
    const Vesk::ParameterData* record = FirstSupporterRecord(supporterData);
    if (!record)
        return 0;
    if (NamesQueryFile(*record))
        return static_cast<int>(ReadRecordFileFeatures(*record).size());
    return CountQueryFeatures(FindSupporterObject(*record));
}

bool OfferQueryFileFeatures(PEList& editor, const Vesk::ParameterData& record)
{
    if (!NamesQueryFile(record))
        return false;
    // Choices already in the editor win, so reopening it does not read the file again.
    if (editor.GetItems().isEmpty()) {
        const QStringList features = ReadRecordFileFeatures(record);
        if (features.isEmpty())
            return false;
        editor.SetItems(features);
    }
    editor.SetMultiSelect(true);
    return true;
}

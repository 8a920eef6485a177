/*
 * Holds the one table of parameter families and finds a family by its type name. The table is a
 * function-local static, built on first use and kept for the program's life, so pointers from Find
 * stay valid.
 */
#include "parameters/ParameterFamily.h"

const std::vector<ParameterFamily>& ParameterFamily::All()
{
    // Each row pairs a type name with how its value follows its supporters and what it needs from
    // outside; Combinations, for example, is counted again from the query and bounds its
    // supporters name.
    static const std::vector<ParameterFamily> families{
        {Query, Derivation::Kept, Source::OwnQuery},
        {Queries, Derivation::Kept, Source::None},
        {QueryList, Derivation::Kept, Source::None},
        {Features, Derivation::Kept, Source::Dictionary},
        {FeaturesNoCounts, Derivation::Kept, Source::Dictionary},
        {FingerprintFeatures, Derivation::Kept, Source::Dictionary},
        {Bounds, Derivation::Kept, Source::None},
        {Combinations, Derivation::Counted, Source::SupporterQueryBounds},
        {TotalFeatures, Derivation::Counted, Source::SupporterQuery},
        {FeaturesDictionary, Derivation::Kept, Source::None},
        {FeaturesNoCountsDictionary, Derivation::Kept, Source::None},
        {FingerprintFeaturesDictionary, Derivation::Kept, Source::None},
        {Pharmdb, Derivation::Kept, Source::None},
        {SelectedQueryFeatures, Derivation::Chosen, Source::SupporterQuery},
        {StructureTorsions, Derivation::Chosen, Source::SupporterStructure},
        {LigandTorsions, Derivation::Chosen, Source::SupporterStructure},
        {FeatureGroup, Derivation::Chosen, Source::SupporterQuery},
    };
    return families;
}

const ParameterFamily* ParameterFamily::Find(const std::wstring& typeName)
{
    for (const ParameterFamily& family : All()) {
        // Compares characters, not pointers, so an unknown or empty name falls through to null.
        if (typeName == family.typeName)
            return &family;
    }
    return nullptr;
}

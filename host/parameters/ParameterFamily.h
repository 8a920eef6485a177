#pragma once

#include "OrraHostExport.h"

#include <string>
#include <vector>

// The parameter families the plug-in edits, one home for what both sides know of them: the type names the editors
// match, the origin marker of a query file, and per family how orra-host explains and derives its values. A new
// family is one name here and one row of the table in ParameterFamily.cpp.
struct ORRAHOST_EXPORT ParameterFamily
{
    static constexpr const wchar_t* Query = L"QueryType";
    static constexpr const wchar_t* Queries = L"QueriesType";
    static constexpr const wchar_t* QueryList = L"QuerylistType";
    static constexpr const wchar_t* Features = L"FeaturesType";
    static constexpr const wchar_t* FeaturesNoCounts = L"FeaturesnocountsType";
    static constexpr const wchar_t* FingerprintFeatures = L"FingerprintfeaturesType";
    static constexpr const wchar_t* Bounds = L"BoundsType";
    static constexpr const wchar_t* Combinations = L"CombinationsOfQueryBoundsBoundsType";
    static constexpr const wchar_t* TotalFeatures = L"TotalfeaturesOfQueryType";
    static constexpr const wchar_t* FeaturesDictionary = L"CustomdictionaryOfFeaturesType";
    static constexpr const wchar_t* FeaturesNoCountsDictionary = L"CustomdictionaryOfFeaturesnocountsType";
    static constexpr const wchar_t* FingerprintFeaturesDictionary = L"CustomdictionaryOfFingerprintfeaturesType";
    static constexpr const wchar_t* Pharmdb = L"PharmdbType";
    static constexpr const wchar_t* SelectedQueryFeatures = L"FeaturesOfQueryType";
    static constexpr const wchar_t* StructureTorsions = L"FixedtorsionsOfStructureType";
    static constexpr const wchar_t* LigandTorsions = L"FixedtorsionsOfLigandsType";
    static constexpr const wchar_t* FeatureGroup = L"FeaturegroupOfQueryType";

    // The origin marker (selection data) of a value text that is a query file path; an empty marker means the same.
    static constexpr const wchar_t* FileOriginMarker = L"THISISAFILE";

    // How the value follows a change of its supporters.
    enum class Derivation {
        Kept,
        // Computed from the supporters again (the editor's default value).
        Counted,
        // A choice among what the supporters offer: kept, and flagged when they no longer offer it.
        Chosen
    };
    // What outside the protocol the value needs, and so what can make it unusable.
    enum class Source {
        None,
        // The feature dictionary below the base directory.
        Dictionary,
        // Its own value names a query file or a window query.
        OwnQuery,
        // The query its first supporter names.
        SupporterQuery,
        // That query's features, counted between the minimum and maximum its second and third supporters hold.
        SupporterQueryBounds,
        // The structure its first supporter names.
        SupporterStructure
    };

    const wchar_t* typeName;
    Derivation derivation;
    Source source;

    // Every family, in the order of the plug-in's registration list.
    static const std::vector<ParameterFamily>& All();
    // The family of the type name; null for a type of no family.
    static const ParameterFamily* Find(const std::wstring& typeName);
};

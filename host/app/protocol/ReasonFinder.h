#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <string>
#include <vector>

class ProtocolModel;

namespace Orra {
class IApplication;
}

namespace Vesk {
class ParameterData;
}

// Tells why a row's cell offers no editor or why its value cannot be used, from the host's own readers: the feature
// dictionary for the feature cells, the query file features and the open query models for the query and its
// dependants, the open documents and data objects for the fixed-torsion cells. The editors stay silent about all
// of these (an unreadable query simply has no features). One finder serves one pass over the rows: the dictionary
// and each query file are read at most once.
class ReasonFinder
{
public:
    ReasonFinder(const ProtocolModel& model, Orra::IApplication& application);
    ~ReasonFinder();

    // Empty when nothing is wrong.
    std::wstring ReasonFor(int row);
    // The files the reasons so far were read from (the dictionary, query files), existing or not.
    QStringList ConsultedFiles() const;

private:
    QString UnknownSupporterReason(int row) const;
    // A row that depends on itself, through others or directly.
    QString CycleReason(int row);
    QString DictionaryReason();
    // The query parameter's value: a query file when the origin marker is empty or marks a file, else a window
    // query.
    QString QueryReason(const std::wstring& value, const std::wstring& originMarker);
    QString SupporterQueryReason(const Vesk::ParameterData* query);
    // value: the query file as the parameter names it; a relative path lies in the base directory.
    QString QueryFileReason(const QString& value);
    QString LocatedQueryFile(const QString& value);
    QString ReadQueryFile(const QString& path, int& features) const;
    // Why the combination count is 0 though its query has features: the bounds (records 1 and 2) as the count
    // reads them.
    QString BoundsReason(const std::vector<Vesk::ParameterData>& supporters);
    int QueryFeatureCount(const Vesk::ParameterData& query);
    QString WindowQueryReason(const QString& name) const;
    QString StructureReason(const Vesk::ParameterData* structure) const;
    // What OK in the value's dialog would store when the dialog is opened and OK pressed untouched, when that is
    // not the value: the entries the dialog drops or changes, and why.
    QString DialogReason(int row) const;
    // A choice the user made that the cell, built from the supporters' current values, does not offer.
    QString NotOfferedReason(int row) const;

    const ProtocolModel& m_model;
    Orra::IApplication& m_application;
    QString m_dictionaryFile;
    std::optional<QString> m_dictionaryReason;
    // Per row, the cycle it is part of; worked out once per pass, when first asked.
    std::optional<std::vector<std::vector<int>>> m_cycles;
    std::map<QString, QString> m_queryFileReasons;
    std::map<QString, int> m_queryFileFeatures;
};

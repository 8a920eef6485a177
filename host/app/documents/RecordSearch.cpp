/*
 * Searches a RecordIndex snapshot by reading consecutive records in runs of up to 4 MiB through
 * its own RecordBytes, then testing each record's bytes with the finder. The search starts at a
 * given record and wraps around once, so each record is tested at most once.
 */
#include "app/documents/RecordSearch.h"

#include "app/records/DataItemFinder.h"
#include "app/records/RecordBytes.h"

#include <algorithm>

RecordSearch::RecordSearch(RecordIndex index, std::unique_ptr<RecordBytes> bytes)
    : m_index(std::move(index))
    , m_bytes(std::move(bytes))
{
}

RecordSearch::~RecordSearch() = default;

long long RecordSearch::Find(const DataItemFinder& finder, std::size_t from, const Progress& progress)
{
    const std::size_t count = m_index.Count();
    if (count == 0 || !m_bytes)
        return -1;
    // A start past the end wraps: with 10 records, from 13 starts at record 3.
    from %= count;
    std::string run;
    std::size_t done = 0;
    // Two sweeps: from the start record to the end, then from the first record up to it.
    for (const auto& [begin, end] : {std::pair{from, count}, std::pair{std::size_t{0}, from}}) {
        for (std::size_t first = begin; first < end;) {
            if (progress && !progress(done, count))
                return -1;
            // Clipped to the sweep's end, so the second sweep stops just before the start record.
            const std::size_t last = std::min(RunEnd(first), end);
            // One read covers the whole run, from the first record's offset to the last one's end.
            run.resize(m_index.End(last - 1) - m_index.Offset(first));
            if (!m_bytes->Read(m_index.Offset(first), run))
                return -1;
            for (std::size_t record = first; record < last; ++record) {
                // The record's bytes begin at its offset relative to the run's first record.
                if (finder.Matches(run.data() + (m_index.Offset(record) - m_index.Offset(first)),
                                   m_index.Length(record)))
                    return static_cast<long long>(record);
            }
            done += last - first;
            first = last;
        }
    }
    return -1;
}

std::size_t RecordSearch::RunEnd(std::size_t first) const
{
    constexpr std::uint64_t RunBytes = 4 * 1024 * 1024;
    std::size_t last = first + 1;
    // A record that alone exceeds RunBytes still forms a run, since last starts at first + 1.
    while (last < m_index.Count() && m_index.End(last) - m_index.Offset(first) <= RunBytes)
        ++last;
    return last;
}

#include "app/documents/RecordSearch.h"

#include "app/records/DataItemFinder.h"
#include "app/records/RecordBytes.h"

#include <algorithm>

RecordSearch::RecordSearch(std::vector<std::uint64_t> offsets, std::vector<std::uint32_t> lengths,
                           std::unique_ptr<RecordBytes> bytes)
    : m_offsets(std::move(offsets))
    , m_lengths(std::move(lengths))
    , m_bytes(std::move(bytes))
{
}

RecordSearch::~RecordSearch() = default;

long long RecordSearch::Find(const DataItemFinder& finder, std::size_t from, const Progress& progress)
{
    const std::size_t count = m_offsets.size();
    if (count == 0 || !m_bytes)
        return -1;
    from %= count;
    std::string run;
    std::size_t done = 0;
    // Two sweeps: from the start record to the end, then from the first record up to it.
    for (const auto& [begin, end] : {std::pair{from, count}, std::pair{std::size_t{0}, from}}) {
        for (std::size_t first = begin; first < end;) {
            if (progress && !progress(done, count))
                return -1;
            const std::size_t last = std::min(RunEnd(first), end);
            run.resize(m_offsets[last - 1] + m_lengths[last - 1] - m_offsets[first]);
            if (!m_bytes->Read(m_offsets[first], run))
                return -1;
            for (std::size_t record = first; record < last; ++record) {
                if (finder.Matches(run.data() + (m_offsets[record] - m_offsets[first]), m_lengths[record]))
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
    while (last < m_offsets.size() && m_offsets[last] + m_lengths[last] - m_offsets[first] <= RunBytes)
        ++last;
    return last;
}

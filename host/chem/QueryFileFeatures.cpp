#include "chem/QueryFileFeatures.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#define QUILLON_POSIX_FILES 1
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <cstdio>
#include <filesystem>
#include <system_error>
#endif

namespace {

constexpr std::string_view FitMarker(" FIT ");
constexpr std::size_t ChunkSize = 1 << 16;

#ifdef QUILLON_POSIX_FILES

// Closes the descriptor on every way out.
class RegularFile
{
public:
    // Non-blocking open, so that a FIFO without a writer cannot stall us before the type check.
    explicit RegularFile(const std::string& path)
        : m_descriptor(path.find('\0') == std::string::npos ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                                                            : -1)
    {
        struct stat status = {};
        if (m_descriptor >= 0 && (::fstat(m_descriptor, &status) != 0 || !S_ISREG(status.st_mode))) {
            ::close(m_descriptor);
            m_descriptor = -1;
        }
    }
    ~RegularFile()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool IsOpen() const { return m_descriptor >= 0; }

    // The number of bytes read; 0 at the end or on a read error.
    std::size_t Read(char* buffer, std::size_t size)
    {
        for (;;) {
            const ssize_t count = ::read(m_descriptor, buffer, size);
            if (count >= 0)
                return static_cast<std::size_t>(count);
            if (errno != EINTR)
                return 0;
        }
    }

private:
    int m_descriptor;
};

#else

// Elsewhere there are no FIFOs in the file system to stall on, so the type is checked before the file is opened.
class RegularFile
{
public:
    // The path is UTF-8, as the host's narrow texts are.
    explicit RegularFile(const std::string& path)
    {
        if (path.find('\0') != std::string::npos)
            return;
        const std::filesystem::path file = std::filesystem::u8path(path);
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            return;
#ifdef _WIN32
        m_file = ::_wfopen(file.c_str(), L"rb");
#else
        m_file = std::fopen(file.c_str(), "rb");
#endif
    }
    ~RegularFile()
    {
        if (m_file)
            std::fclose(m_file);
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool IsOpen() const { return m_file != nullptr; }

    // The number of bytes read; 0 at the end or on a read error.
    std::size_t Read(char* buffer, std::size_t size) { return std::fread(buffer, 1, size, m_file); }

private:
    std::FILE* m_file = nullptr;
};

#endif

// The last '\n' in [begin, end), or null. The C library's vectorised search where it has one.
const char* FindLastLineFeed(const char* begin, const char* end)
{
#ifdef __GLIBC__
    return static_cast<const char*>(::memrchr(begin, '\n', static_cast<std::size_t>(end - begin)));
#else
    const std::size_t position = std::string_view(begin, static_cast<std::size_t>(end - begin)).rfind('\n');
    return position == std::string_view::npos ? nullptr : begin + position;
#endif
}

bool IsTokenCut(char c)
{
    return c == ' ' || c == '\t' || c == '(' || c == ')';
}

// Builds the entries of a file. Equal entries share one string, since files with many FIT lines name the same few
// features again and again; the pool is capped so that files of ever new names cost no more than the list.
class FeatureList
{
public:
    void Append(long long number, std::string_view name)
    {
        ComposeFeatureEntry(number, name, m_key);
        const auto pooled = m_pool.find(m_key);
        if (pooled != m_pool.end()) {
            m_features.append(pooled->second);
            return;
        }
        // Bytes widen one for one to characters.
        QString entry = QString::fromLatin1(m_key.data(), static_cast<qsizetype>(m_key.size()));
        if (m_pool.size() < PoolLimit)
            m_pool.emplace(m_key, entry);
        m_features.append(std::move(entry));
    }

    QStringList Take() { return std::move(m_features); }

private:
    static constexpr std::size_t PoolLimit = 4096;

    QStringList m_features;
    std::unordered_map<std::string, QString> m_pool;
    std::string m_key;
};

// A line known to hold " FIT ": its tokens between the first "(" and the last ")".
void AppendFitLineFeatures(std::string_view line, FeatureList& features)
{
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2)
        return;
    const std::string_view inner = line.substr(open + 1, close - open - 1);
    long long number = 0;
    std::size_t position = 0;
    while (position < inner.size()) {
        while (position < inner.size() && IsTokenCut(inner[position]))
            ++position;
        const std::size_t start = position;
        while (position < inner.size() && !IsTokenCut(inner[position]))
            ++position;
        if (position > start)
            features.Append(++number, inner.substr(start, position - start));
    }
}

void AppendLineFeatures(std::string_view line, FeatureList& features)
{
    if (line.find(FitMarker) != std::string_view::npos)
        AppendFitLineFeatures(line, features);
}

// The first " FIT " in [begin, end), or null. Looks for its rare "F" first: much faster than a general search.
const char* FindMarker(const char* begin, const char* end)
{
    const char* candidate = begin + 1;
    while (end - candidate >= 4) {
        const void* letter = std::memchr(candidate, 'F', static_cast<std::size_t>(end - candidate - 3));
        if (!letter)
            return nullptr;
        const char* f = static_cast<const char*>(letter);
        if (f[-1] == ' ' && f[1] == 'I' && f[2] == 'T' && f[3] == ' ')
            return f - 1;
        candidate = f + 1;
    }
    return nullptr;
}

// Whole lines only. Only lines holding the marker are cut into lines at all; the rest is passed over.
void AppendBlockFeatures(const char* begin, const char* end, FeatureList& features)
{
    const char* cursor = begin;
    while (cursor < end) {
        const char* marker = FindMarker(cursor, end);
        if (!marker)
            return;
        const char* previousEnd = FindLastLineFeed(cursor, marker);
        const char* lineStart = previousEnd ? previousEnd + 1 : cursor;
        const void* lineEnd = std::memchr(marker, '\n', static_cast<std::size_t>(end - marker));
        const char* lineStop = lineEnd ? static_cast<const char*>(lineEnd) : end;
        AppendFitLineFeatures(std::string_view(lineStart, static_cast<std::size_t>(lineStop - lineStart)), features);
        cursor = lineStop + 1;
    }
}

}

void ComposeFeatureEntry(long long number, std::string_view name, std::string& entry)
{
    char digits[24];
    const std::to_chars_result written = std::to_chars(std::begin(digits), std::end(digits), number);
    entry.assign(digits, written.ptr).append(1, ':').append(name);
}

QStringList ReadQueryFileFeatures(const std::string& path)
{
    RegularFile file(path);
    if (!file.IsOpen())
        return QStringList();
    FeatureList features;
    std::vector<char> chunk(ChunkSize);
    // The start of a line that the previous chunks did not finish.
    std::string pending;
    while (const std::size_t size = file.Read(chunk.data(), chunk.size())) {
        const char* begin = chunk.data();
        const char* end = begin + size;
        if (!pending.empty()) {
            const void* lineEnd = std::memchr(begin, '\n', size);
            if (!lineEnd) {
                pending.append(begin, size);
                continue;
            }
            pending.append(begin, static_cast<const char*>(lineEnd));
            AppendLineFeatures(pending, features);
            pending.clear();
            begin = static_cast<const char*>(lineEnd) + 1;
        }
        const char* lastLineEnd = FindLastLineFeed(begin, end);
        const char* wholeLinesEnd = lastLineEnd ? lastLineEnd + 1 : begin;
        AppendBlockFeatures(begin, wholeLinesEnd, features);
        pending.assign(wholeLinesEnd, end);
    }
    AppendLineFeatures(pending, features);
    return features.Take();
}

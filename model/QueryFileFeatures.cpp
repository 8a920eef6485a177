/*
 * Reads a file in 64 KiB chunks and handles each line containing " FIT ". Tokens between its first
 * '(' and last ')', separated by blanks or parentheses, become entries numbered from 1 within that
 * line. Chunks are split at their last newline, and the whole lines before it are scanned with
 * memmem. A line cut by a chunk boundary waits in a pending buffer until its newline arrives or
 * the file ends. A file that cannot be opened, or is not a regular file, gives an empty list.
 */
#include "model/QueryFileFeatures.h"

#include "common/DovFormat.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view FitMarker(" FIT ");
constexpr std::size_t ChunkSize = 1 << 16;

// Closes the descriptor on every way out.
class RegularFile
{
public:
    // Non-blocking open, so that a FIFO without a writer cannot stall us before the type check.
    explicit RegularFile(const std::string& path)
        : m_descriptor(path.find('\0') == std::string::npos ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                                                            : -1)
    {
        // A failed fstat, or any file that is not regular such as a directory or FIFO, is closed
        // and treated as not open.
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
            // A read interrupted by a signal is retried; any other error ends reading as if at end
            // of file.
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

bool IsTokenCut(char c)
{
    return c == ' ' || c == '\t' || c == '(' || c == ')';
}

std::wstring Widened(std::string_view bytes)
{
    std::wstring text(bytes.size(), L'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
    return text;
}

// A line known to hold " FIT ": its tokens between the first "(" and the last ")".
void AppendFitLineFeatures(std::string_view line, QStringList& features)
{
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    // close < open + 2 rejects "()" and a ')' that comes before the first '('.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2)
        return;
    const std::string_view inner = line.substr(open + 1, close - open - 1);
    // Example: in "x FIT (a b)", tokens a and b get numbers 1 and 2; numbering restarts for each
    // line.
    long long number = 0;
    std::size_t position = 0;
    while (position < inner.size()) {
        while (position < inner.size() && IsTokenCut(inner[position]))
            ++position;
        const std::size_t start = position;
        while (position < inner.size() && !IsTokenCut(inner[position]))
            ++position;
        if (position > start)
            features.append(QString::fromStdWString(FeatureEntry(++number, Widened(inner.substr(start, position - start)))));
    }
}

void AppendLineFeatures(std::string_view line, QStringList& features)
{
    // Used for lines assembled across chunk boundaries, which the block scan never sees whole.
    if (line.find(FitMarker) != std::string_view::npos)
        AppendFitLineFeatures(line, features);
}

// Whole lines only; only lines holding the marker are looked at closely, so most bytes are passed over by memmem.
void AppendBlockFeatures(const char* begin, const char* end, QStringList& features)
{
    const char* cursor = begin;
    while (cursor < end) {
        const void* hit = ::memmem(cursor, static_cast<std::size_t>(end - cursor), FitMarker.data(), FitMarker.size());
        if (!hit)
            return;
        const char* marker = static_cast<const char*>(hit);
        // Searches back for the line start only as far as cursor, which is always at a line start,
        // so earlier lines are not rescanned.
        const void* previousEnd = ::memrchr(cursor, '\n', static_cast<std::size_t>(marker - cursor));
        const char* lineStart = previousEnd ? static_cast<const char*>(previousEnd) + 1 : cursor;
        const void* lineEnd = std::memchr(marker, '\n', static_cast<std::size_t>(end - marker));
        const char* lineStop = lineEnd ? static_cast<const char*>(lineEnd) : end;
        AppendFitLineFeatures(std::string_view(lineStart, static_cast<std::size_t>(lineStop - lineStart)), features);
        // Moves past this line's newline, so a second marker on the same line does not scan it
        // twice.
        cursor = lineStop + 1;
    }
}

}

std::wstring FeatureEntry(long long number, const std::wstring& name)
{
    return (Common::DovFormat(L"%1:%2") % number % name).str();
}

QStringList ReadQueryFileFeatures(const std::string& path)
{
    QStringList features;
    RegularFile file(path);
    if (!file.IsOpen())
        return features;
    std::vector<char> chunk(ChunkSize);
    // The start of a line that the previous chunks did not finish.
    std::string pending;
    // A read of 0 bytes, at end of file or on error, ends the loop.
    while (const std::size_t size = file.Read(chunk.data(), chunk.size())) {
        const char* begin = chunk.data();
        const char* end = begin + size;
        if (!pending.empty()) {
            const void* lineEnd = std::memchr(begin, '\n', size);
            // A chunk with no newline only extends the pending line.
            if (!lineEnd) {
                pending.append(begin, size);
                continue;
            }
            // Completes the carried line with the bytes up to this chunk's first newline.
            pending.append(begin, static_cast<const char*>(lineEnd));
            AppendLineFeatures(pending, features);
            pending.clear();
            begin = static_cast<const char*>(lineEnd) + 1;
        }
        const void* lastLineEnd = ::memrchr(begin, '\n', static_cast<std::size_t>(end - begin));
        const char* wholeLinesEnd = lastLineEnd ? static_cast<const char*>(lastLineEnd) + 1 : begin;
        AppendBlockFeatures(begin, wholeLinesEnd, features);
        // Bytes after the last newline start the next pending line; a chunk with no newline is
        // carried whole.
        pending.assign(wholeLinesEnd, end);
    }
    // The last line may lack a newline, so it is scanned here.
    AppendLineFeatures(pending, features);
    return features;
}

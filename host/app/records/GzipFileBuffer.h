#pragma once

#include <cstdio>
#include <streambuf>
#include <vector>

typedef struct gzFile_s* gzFile;

// Reads an open file descriptor as a stream, inflating it when it is gzip-compressed and passing it through as it
// is otherwise. Takes ownership of the descriptor.
class GzipFileBuffer : public std::streambuf
{
public:
    explicit GzipFileBuffer(int descriptor);
    ~GzipFileBuffer() override;

    GzipFileBuffer(const GzipFileBuffer&) = delete;
    GzipFileBuffer& operator=(const GzipFileBuffer&) = delete;

    // Bytes of the file (compressed, as stored) consumed so far.
    long long FileOffset() const;
    // False for a file that is not gzip-compressed, which is passed through as it is.
    bool IsCompressed() const;
    // Empty unless reading failed; then why.
    const char* ErrorText() const;

protected:
    int_type underflow() override;

private:
    gzFile m_file;
    std::vector<char> m_buffer;
    const char* m_error = nullptr;
};

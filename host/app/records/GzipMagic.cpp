/*
 * Checks for the gzip magic bytes 0x1f 0x8b, either in a buffer or at the start of a file. The
 * file is read with pread, so its position stays where it was.
 */
#include "app/records/GzipMagic.h"

#include <unistd.h>

bool GzipMagic::StartsWith(const unsigned char* bytes, std::size_t size)
{
    return size >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

bool GzipMagic::AtStartOf(int descriptor)
{
    unsigned char magic[2] = {0, 0};
    // A file shorter than two bytes does not count as gzip.
    return ::pread(descriptor, magic, 2, 0) == 2 && StartsWith(magic, 2);
}

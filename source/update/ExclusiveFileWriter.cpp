/*
 * Creates a file that must not exist yet and collects writes in memory, handing them to the kernel
 * one full buffer at a time. The caller checks isOpen(), calls write() as often as needed and ends
 * with finish(), which alone writes the last partial buffer. The first failed flush is remembered,
 * so later writes return false at once and finish() reports it.
 */
#include "update/ExclusiveFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vesk
{

ExclusiveFileWriter::ExclusiveFileWriter (const juce::File& file, int mode)
{
    fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 (mode_t) mode);
    if (fd < 0)
        openError = errno;
    else
        buffer.resize (bufferBytes);
}

ExclusiveFileWriter::~ExclusiveFileWriter()
{
    if (fd >= 0)
        ::close (fd);
}

bool ExclusiveFileWriter::flushBuffer()
{
    size_t done = 0;
    while (done < used)
    {
        const auto n = ::write (fd, buffer.data() + done, used - done);
        // An interrupted call wrote nothing, so the same range is tried again; a short write just
        // advances done.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += (size_t) n;
    }
    used = 0;
    return true;
}

bool ExclusiveFileWriter::write (const void* data, size_t size)
{
    if (fd < 0 || failed)
        return false;
    auto* bytes = static_cast<const char*> (data);
    while (size > 0)
    {
        const auto n = std::min (size, bufferBytes - used);
        std::memcpy (buffer.data() + used, bytes, n);
        used += n;
        bytes += n;
        size -= n;
        // Flushing as soon as the buffer is full keeps bufferBytes - used above zero, so each pass
        // copies something.
        if (used == bufferBytes && ! flushBuffer())
        {
            failed = true;
            return false;
        }
    }
    return true;
}

bool ExclusiveFileWriter::finish()
{
    if (fd < 0)
        return false;
    if (! failed && ! flushBuffer())
        failed = true;
    if (::close (fd) != 0)
        failed = true;
    fd = -1;
    return ! failed;
}

} // namespace vesk

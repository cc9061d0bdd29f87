#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace vesk
{

// Writes a new file through a 32 KiB buffer, with mode 0666 less the umask unless told otherwise.
// The file is created exclusively: never over an existing file and never through a link.
class ExclusiveFileWriter
{
public:
    explicit ExclusiveFileWriter (const juce::File& file, int mode = 0666);
    ~ExclusiveFileWriter();

    ExclusiveFileWriter (const ExclusiveFileWriter&) = delete;
    ExclusiveFileWriter& operator= (const ExclusiveFileWriter&) = delete;

    bool isOpen() const noexcept { return fd >= 0; }
    // errno of a failed open (EEXIST when the name is taken).
    int getOpenError() const noexcept { return openError; }

    bool write (const void* data, size_t size);
    // Flushes and closes; false when any write or the close failed.
    bool finish();

    static constexpr size_t bufferBytes = 32768;

private:
    bool flushBuffer();

    int fd = -1;
    int openError = 0;
    bool failed = false;
    std::vector<char> buffer;
    size_t used = 0;
};

} // namespace vesk

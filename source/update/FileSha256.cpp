/*
 * Hashes an open file chunk by chunk and returns an empty string from every exit but the last, so
 * a caller never sees a partial digest. The type and size checks and the reads all use one
 * descriptor, so they concern the same file even if its path is replaced meanwhile. Small owner
 * types release the descriptor and the digest context on each exit.
 */
#include "update/FileSha256.h"

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace vesk
{

namespace
{
constexpr size_t chunkBytes = 1 << 20;

struct FileDescriptor
{
    int fd = -1;
    ~FileDescriptor() { if (fd >= 0) ::close (fd); }
};

struct DigestContext
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~DigestContext() { EVP_MD_CTX_free (ctx); }
};
} // namespace

juce::String computeFileSha256 (const juce::File& file, juce::int64 expectedSize,
                                const std::function<bool()>& shouldStop)
{
    FileDescriptor in;
    in.fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in.fd < 0)
        return {};

    struct stat info {};
    if (::fstat (in.fd, &info) != 0 || ! S_ISREG (info.st_mode))
        return {};
    // A negative expectedSize skips both size checks. This one spares reading a file that already
    // has the wrong length.
    if (expectedSize >= 0 && (juce::int64) info.st_size != expectedSize)
        return {};
    ::posix_fadvise (in.fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    DigestContext digest;
    if (digest.ctx == nullptr || EVP_DigestInit_ex (digest.ctx, EVP_sha256(), nullptr) != 1)
        return {};

    std::vector<unsigned char> buffer (chunkBytes);
    juce::int64 total = 0;
    for (;;)
    {
        if (shouldStop != nullptr && shouldStop())
            return {};
        const auto got = ::read (in.fd, buffer.data(), buffer.size());
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return {};
        }
        if (got == 0)
            break;
        if (EVP_DigestUpdate (digest.ctx, buffer.data(), (size_t) got) != 1)
            return {};
        total += got;
    }
    // The file may have grown or shrunk since fstat, so the bytes actually hashed are compared as
    // well.
    if (expectedSize >= 0 && total != expectedSize)
        return {};

    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex (digest.ctx, hash, &length) != 1 || length != 32)
        return {};
    // Group size 0 leaves out the spaces between bytes, so 32 bytes give 64 digits.
    return juce::String::toHexString (hash, (int) length, 0);
}

} // namespace vesk

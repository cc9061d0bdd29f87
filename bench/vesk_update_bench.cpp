// Update manager benchmark: SHA-256 verification speed beside sha256sum on one 256 MiB file, and
// the memory of the process while it downloads 512 MiB from the local HTTPS service.
//
//   vesk_update_bench [--hash-mib N] [--download-mib N]
#include "UpdateServiceProcess.h"

#include "update/FileSha256.h"
#include "update/UpdateManager.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// Resident memory of this process in KiB (VmRSS).
long residentKiB()
{
    // A line such as "VmRSS:   51234 kB" is cut after the colon and trimmed, and the parse stops
    // at the unit, giving 51234. Without such a line the answer is 0.
    juce::StringArray lines;
    juce::File ("/proc/self/status").readLines (lines);
    for (const auto& l : lines)
        if (l.startsWith ("VmRSS:"))
            return l.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    return 0;
}

// Writes whole blocks of 1 MiB (2^17 words of 8 bytes), so a size that is not a multiple of that
// is rounded up; benchHash passes whole MiB and gets the exact size. The start value is fixed, so
// each run hashes the same data.
bool writeNoise (const juce::File& file, juce::int64 bytes)
{
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    std::vector<juce::uint64> block (1 << 17);
    // Must not be zero: the shifts and XORs below would then yield nothing but zeros.
    juce::uint64 x = 0x9e3779b97f4a7c15ull;
    for (juce::int64 written = 0; written < bytes; written += (juce::int64) (block.size() * 8))
    {
        for (auto& w : block)
        {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            w = x;
        }
        out.write (block.data(), block.size() * 8);
    }
    return out.getStatus().wasOk();
}

// The service's fixed download pattern (bytes 0..255 repeated) and its SHA-256.
juce::String patternSha256 (juce::int64 bytes)
{
    unsigned char pattern[256];
    for (int i = 0; i < 256; ++i)
        pattern[i] = (unsigned char) i;
    auto* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex (ctx, EVP_sha256(), nullptr);
    // The pattern restarts at each multiple of 256, so a short last step is just its first bytes:
    // 600 bytes are hashed as 256, 256 and 88.
    for (juce::int64 i = 0; i < bytes; i += 256)
        EVP_DigestUpdate (ctx, pattern, (size_t) juce::jmin ((juce::int64) 256, bytes - i));
    unsigned char hash[32];
    unsigned int length = 0;
    EVP_DigestFinal_ex (ctx, hash, &length);
    EVP_MD_CTX_free (ctx);
    return juce::String::toHexString (hash, (int) length, 0);
}

int benchHash (const juce::File& folder, int mib)
{
    const auto file = folder.getChildFile ("hash.bin");
    // Widened before the shift, as 2048 MiB would already overflow an int.
    const auto bytes = (juce::int64) mib << 20;
    if (! writeNoise (file, bytes))
        return 1;
    vesk::computeFileSha256 (file, bytes, nullptr); // both runs then read from the page cache

    auto t0 = nowMs();
    const auto ours = vesk::computeFileSha256 (file, bytes, nullptr);
    const auto oursMs = nowMs() - t0;

    juce::ChildProcess sum;
    t0 = nowMs();
    sum.start (juce::StringArray { "sha256sum", file.getFullPathName() });
    // sha256sum prints the digest before the file name; its 32 bytes are the first 64 hex
    // characters.
    const auto theirs = sum.readAllProcessOutput().substring (0, 64);
    sum.waitForProcessToFinish (60000);
    // Includes starting the process, a cost our own run does not have, so a small file lifts the
    // ratio.
    const auto theirsMs = nowMs() - t0;

    const double mb = (double) bytes / 1.0e6;
    std::printf ("SHA-256 of %d MiB\n", mib);
    std::printf ("  streamed (OpenSSL, 1 MiB chunks): %8.1f MB/s\n", mb / (oursMs / 1000.0));
    std::printf ("  sha256sum:                        %8.1f MB/s\n", mb / (theirsMs / 1000.0));
    // Above 1 ours is faster: 200 ms against 180 ms for sha256sum gives 0.90, which meets the
    // goal.
    std::printf ("  speed ratio:                      %8.2f (goal >= 0.8)\n", theirsMs / oursMs);
    std::printf ("  digests agree:                    %s\n", ours == theirs ? "yes" : "NO");
    file.deleteFile();
    // A missed speed goal is only printed; differing digests make the run fail.
    return ours == theirs ? 0 : 1;
}

int benchDownload (const juce::File& folder, int mib)
{
    const auto home = folder.getChildFile ("home");
    home.createDirectory();
    vesk::UpdateFolders folders;
    folders.settingsFolder = home.getChildFile (".config/ORVAN/orvan-vesk");
    folders.updateFolder = home.getChildFile (".cache/OrvanVeskUpdate");
    folders.downloads = home.getChildFile ("Downloads");
    folders.downloadsFallback = home.getChildFile ("Documents/Orvan Studio/Updates");
    folders.installedBinary = home.getChildFile (".vst3/Orvan Vesk.vst3/Contents/x86_64-linux/Orvan Vesk.so");

    // Declared before the manager and so destroyed after it: the service is there for as long as
    // the manager is.
    vesktest::UpdateServiceProcess service (juce::File (VESK_UPDATE_SERVER_SCRIPT), folder.getChildFile ("service"));
    if (service.getStartError().isNotEmpty())
    {
        std::printf ("%s\n", service.getStartError().toRawUTF8());
        return 1;
    }
    const auto bytes = (juce::int64) mib << 20;
    const auto base = service.origin ("main") + "bench/";
    const auto files = service.root().getChildFile ("bench");
    files.getChildFile ("api/plugins/orvan-vesk").createDirectory();
    // Only a small rule with the byte count is written, not a file of that size. The digest and
    // size in latest.json are derived from the same count and must match what is served.
    files.getChildFile ("release.bin.rule.json").replaceWithText ("{\"generate\": " + juce::String (bytes) + "}");
    files.getChildFile ("api/plugins/orvan-vesk/latest.json")
        .replaceWithText ("{\"version\": \"9.0.0\", \"platforms\": {\"linux\": {\"url\": \"" + base
                          + "release.bin\", \"fileName\": \"release.bin\", \"sha256\": \"" + patternSha256 (bytes)
                          + "\", \"fileSize\": " + juce::String (bytes) + "}}}");

    vesk::UpdateServiceConfig config;
    config.baseUrl = base;
    config.caFile = service.caFile();
    vesk::UpdateManager manager (config, folders);
    manager.checkForUpdates (true);
    // The check has to end before the baseline is read, or its memory would be counted as the
    // download's.
    while (manager.isWorking())
        juce::Thread::sleep (5);

    const auto before = residentKiB();
    // Starting from the baseline keeps the printed growth from going negative. Samples are about
    // 10 ms apart, so a shorter spike can be missed.
    auto peak = before;
    const auto t0 = nowMs();
    manager.startDownload();
    while (manager.isWorking())
    {
        peak = std::max (peak, residentKiB());
        juce::Thread::sleep (10);
    }
    const auto seconds = (nowMs() - t0) / 1000.0;
    const auto status = manager.getStatus();

    std::printf ("Download of %d MiB from the local HTTPS service, verified and saved\n", mib);
    std::printf ("  outcome:           %s (%s)\n", vesk::getUpdateStateName (status.state).toRawUTF8(),
                 status.statusText.toRawUTF8());
    std::printf ("  time:              %8.2f s (%.1f MB/s with verification)\n", seconds, (double) bytes / 1.0e6 / seconds);
    std::printf ("  resident memory:   %8.1f MiB before, %.1f MiB at most during (+%.1f MiB)\n", before / 1024.0,
                 peak / 1024.0, (peak - before) / 1024.0);
    return status.state == vesk::UpdateState::SavedToDownloads ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    int hashMib = 256, downloadMib = 512;
    // Options are read in pairs, so a last name without a value is ignored and an unknown name is
    // skipped with its value. A value that is not a number reads as 0 and is refused below.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String a (argv[i]);
        if (a == "--hash-mib")
            hashMib = juce::String (argv[i + 1]).getIntValue();
        else if (a == "--download-mib")
            downloadMib = juce::String (argv[i + 1]).getIntValue();
    }
    if (hashMib <= 0 || downloadMib <= 0 || downloadMib > 512)
    {
        std::fprintf (stderr, "usage: vesk_update_bench [--hash-mib N] [--download-mib N (at most 512)]\n");
        return 2;
    }

    const auto folder = vesktest::makeTempFolder ("vesk-update-bench");
    // Both benchmarks run even if the first fails. The sum is reduced to exit code 1, as 2 stands
    // for wrong usage.
    int failures = benchHash (folder, hashMib);
    failures += benchDownload (folder, downloadMib);
    folder.deleteRecursively();
    return failures == 0 ? 0 : 1;
}

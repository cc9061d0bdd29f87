// The vesk-update tool, run as a user runs it, against the local service.
#include "ReleaseFixture.h"

using namespace vesktest;

namespace
{
struct CliRun
{
    int exitCode = -1;
    juce::String output;
    juce::var status; // the last line, parsed
};

class UpdateCli : public ReleaseFixture
{
protected:
    CliRun run (const juce::StringArray& commandArgs, bool withService = true) const
    {
        juce::StringArray args { VESK_UPDATE_CLI_PATH };
        if (withService)
            args.addArray ({ "--base-url", server.baseUrl (prefix), "--ca-file", server.caFile().getFullPathName() });
        args.addArray (commandArgs);
        const auto ran = runWithEnvironment (box.environment(), args, 60000);
        CliRun result;
        result.exitCode = ran.exitCode;
        result.output = ran.output;
        juce::StringArray lines;
        lines.addLines (result.output.trim());
        result.status = juce::JSON::parse (lines[lines.size() - 1]);
        return result;
    }
};
} // namespace

TEST_F (UpdateCli, ChecksDownloadsAndReportsTheFinalStatus)
{
    box.installBundle (oldBinarySource());
    offerFile ("r.vst3", newBinarySource());

    auto r = run ({ "check", "--manual" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_EQ (r.status["state"].toString(), "UpdateAvailable");
    EXPECT_EQ (r.status["statusText"].toString(), "Update v2.8.0 available");
    EXPECT_EQ (r.status["release"]["version"].toString(), "2.8.0");
    EXPECT_EQ (r.status["release"]["fileName"].toString(), "r.vst3");
    EXPECT_EQ ((juce::int64) r.status["release"]["fileSize"], newBinarySource().getSize());
    EXPECT_TRUE ((bool) r.status["release"]["available"]);
    EXPECT_TRUE ((bool) r.status["manualCheck"]);
    EXPECT_TRUE ((bool) r.status["showPrompt"]);

    r = run ({ "download" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_EQ (r.status["state"].toString(), "Installed") << r.output;
    EXPECT_EQ (r.status["installedBinary"].toString(), box.installedBinary().getFullPathName());
    EXPECT_EQ ((juce::int64) r.status["downloadedBytes"], newBinarySource().getSize());
    EXPECT_TRUE (sameBytes (box.installedBinary(), newBinarySource()));

    r = run ({ "status" });
    EXPECT_EQ (r.exitCode, 0);
    EXPECT_EQ (r.status["state"].toString(), "Idle");
    EXPECT_EQ (r.status["savedFile"].toString(), "");
}

TEST_F (UpdateCli, AutomaticChecksAreThrottledAcrossRuns)
{
    offerFile ("r.vst3", newBinarySource());
    EXPECT_EQ (run ({ "check" }).status["state"].toString(), "UpdateAvailable");
    const auto requests = server.requests (prefix).size();
    const auto second = run ({ "check" });
    EXPECT_EQ (second.status["state"].toString(), "Idle");
    EXPECT_EQ (server.requests (prefix).size(), requests) << "the second check within 300 s asks nothing";
}

TEST_F (UpdateCli, FailuresAndMisuse)
{
    server.rule (prefix, "api/plugins/orvan-vesk/latest.json", makeObject ({ { "status", 500 } }));
    const auto failed = run ({ "check", "--manual" });
    EXPECT_EQ (failed.exitCode, 1);
    EXPECT_EQ (failed.status["state"].toString(), "Error");
    EXPECT_EQ (failed.status["statusText"].toString(), "Unable to reach 127.0.0.1");

    for (const auto& args : { juce::StringArray { "check" },
                              juce::StringArray { "--base-url", "http://127.0.0.1/", "check" },
                              juce::StringArray { "--base-url", "https://127.0.0.1", "status" },
                              juce::StringArray { "--base-url", "https://127.0.0.1/", "fetch" } })
        EXPECT_EQ (run (args, false).exitCode, 2) << args.joinIntoString (" ");
    EXPECT_TRUE (server.requests (prefix).size() == 1);
}

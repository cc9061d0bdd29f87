// Several plug-in instances in one process: the install lock, the settings lock and the status
// lock. Run under ThreadSanitizer as well.
#include "ReleaseFixture.h"

#include <atomic>
#include <thread>

using namespace vesktest;
using vesk::UpdateState;

namespace
{
using UpdateLocks = ReleaseFixture;
}

// Each checkedManager() waits for its own check to end, so both managers already know release
// 2.8.0 before the first download starts and the two jobs compete for one bundle and one update
// folder.
TEST_F (UpdateLocks, TwoInstancesInstallingAtOnceKeepTheBundleWhole)
{
    box.installBundle (oldBinarySource());
    offerFile ("r.vst3", newBinarySource());
    server.rule (prefix, pathOf ("r.vst3"), makeObject ({ { "pace", 0.01 } }));
    auto first = checkedManager();
    auto second = checkedManager();

    first->startDownload();
    second->startDownload();
    // A fatal check, since the status and the files below are final only once both jobs have
    // ended.
    ASSERT_TRUE (waitForJob (*first));
    ASSERT_TRUE (waitForJob (*second));

    // Neither job may fail because the other came first: both have to end as Installed, whichever
    // order they ran in.
    for (auto* m : { first.get(), second.get() })
    {
        const auto s = m->getStatus();
        EXPECT_EQ (s.state, UpdateState::Installed) << s.statusText;
    }
    EXPECT_TRUE (sameBytes (box.installedBinary(), newBinarySource()));
    EXPECT_TRUE (isExecutable (box.installedBinary()));
    EXPECT_FALSE (box.installedBinary().getSiblingFile ("Orvan Vesk.so.old").exists());
    EXPECT_TRUE (leftInUpdateFolder().isEmpty()) << leftInUpdateFolder().joinIntoString (", ");
}

// Building a manager is the whole act under test: the second one starts no check and no download,
// yet must not remove a backup while the first is at work.
TEST_F (UpdateLocks, ANewInstanceLeavesARunningInstallationsBackupAlone)
{
    box.installBundle (oldBinarySource());
    offerFile ("r.vst3", newBinarySource());
    server.rule (prefix, pathOf ("r.vst3"), makeObject ({ { "pace", 0.05 } }));
    auto installing = checkedManager();
    installing->startDownload();
    // Waiting for the first counted bytes makes sure the download is under way before the second
    // manager is built.
    ASSERT_TRUE (waitForStatus (*installing, [] (const auto& s) { return s.downloadedBytes > 0; }));

    const auto backup = box.installedBinary().getSiblingFile ("Orvan Vesk.so.old");
    backup.replaceWithText ("as if moved aside a moment ago");
    auto another = makeManager (box, prefix);
    EXPECT_TRUE (backup.exists());

    ASSERT_TRUE (waitForJob (*installing));
    EXPECT_EQ (installing->getStatus().state, UpdateState::Installed);
    // The finished installation does clear the backup, so the file outlived the second manager
    // only because a job was running.
    EXPECT_FALSE (backup.exists());
}

// Readers poll the status from another thread while workers check, download and write the
// settings, and the message thread dismisses and hides prompts.
TEST_F (UpdateLocks, StatusAndSettingsStayWholeAcrossThreads)
{
    // The three managers share one prefix and one sandbox, hence one settings file, one bundle and
    // one update folder.
    box.installBundle (oldBinarySource());
    offerFile ("r.vst3", newBinarySource());
    std::vector<std::unique_ptr<vesk::UpdateManager>> managers;
    for (int i = 0; i < 3; ++i)
        managers.push_back (makeManager (box, prefix));

    std::atomic<bool> done { false };
    std::atomic<int> reads { 0 };
    std::thread reader ([&]
                        {
                            while (! done.load())
                                for (auto& m : managers)
                                {
                                    const auto s = m->getStatus();
                                    EXPECT_GE (s.downloadedBytes, 0);
                                    // The reader starts before round 0, so the counter has to be
                                    // at least 1 even before a check has run.
                                    EXPECT_GE (m->getChangeCounter(), 1);
                                    ++reads;
                                }
                        });

    for (int round = 0; round < 4; ++round)
    {
        for (auto& m : managers)
            m->checkForUpdates (true);
        // The checks are not waited for here, so dismissals can fall in the middle of them.
        for (auto& m : managers)
        {
            m->dismissUpdate();
            m->hidePrompt();
        }
        for (auto& m : managers)
            ASSERT_TRUE (waitForJob (*m));
        // Rounds 0, 1, 2 and 3 start the download on managers 0, 1, 2 and 0.
        managers[(size_t) round % managers.size()]->startDownload();
        for (auto& m : managers)
            m->dismissUpdate();
        for (auto& m : managers)
            ASSERT_TRUE (waitForJob (*m));
    }
    // Set before the join, because the reader leaves its loop only when it sees this flag.
    done.store (true);
    reader.join();
    EXPECT_GT (reads.load(), 0);

    // The file must still parse as one object holding both keys; a torn write, or one that lost a
    // key, fails here.
    const auto text = box.settingsFile().loadFileAsString();
    const auto parsed = juce::JSON::parse (text);
    ASSERT_TRUE (parsed.getDynamicObject() != nullptr) << text;
    EXPECT_TRUE (parsed.hasProperty ("lastCheckedTimestamp"));
    EXPECT_TRUE (parsed.hasProperty ("dismissedVersion"));
    EXPECT_TRUE (sameBytes (box.installedBinary(), newBinarySource()));
}

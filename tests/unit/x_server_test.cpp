// The tests' private X server is always stopped, even when the server does not heed the request to end: a test
// must never wait for it for good. A shell script stands in for such an Xvfb, found on PATH as Xvfb is.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include <gtest/gtest.h>

#include "x_server.h"

namespace {

constexpr auto kDeadline = std::chrono::seconds(10);

// PATH as it stands; empty when it is not set.
std::string currentPath()
{
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "";
}

TEST(XServer, StopEndsAServerThatIgnoresTheRequestToEnd)
{
    std::string dir = std::filesystem::temp_directory_path() / "orrery-fake-xvfb-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string script = dir + "/Xvfb";
    {
        std::ofstream out(script);
        // Called as Xvfb -displayfd FD ...: reports display 99 and then runs on, deaf to SIGTERM.
        out << "#!/bin/sh\ntrap '' TERM\neval \"echo 99 >&$2\"\nexec sleep 600\n";
    }
    chmod(script.c_str(), 0755);
    const std::string oldPath = currentPath();
    setenv("PATH", (dir + ":" + oldPath).c_str(), 1);

    XServer server;
    ASSERT_EQ(server.display(), ":99") << server.failure();
    const pid_t pid = server.pid();
    auto stopped = std::async(std::launch::async, [&server] { server.stop(); });
    const bool inTime = stopped.wait_for(kDeadline) == std::future_status::ready;
    if (!inTime) {
        kill(pid, SIGKILL);  // lets the stop above return, so the test can end
    }
    stopped.wait();
    setenv("PATH", oldPath.c_str(), 1);
    unlink(script.c_str());
    rmdir(dir.c_str());
    EXPECT_TRUE(inTime) << "the stop still waited for the server after " << kDeadline.count() << " s";
    EXPECT_EQ(server.pid(), -1);
}

TEST(XServer, WithNoXvfbOnPathItSaysSoAndStartsNothing)
{
    std::string empty = std::filesystem::temp_directory_path() / "orrery-no-xvfb-XXXXXX";
    ASSERT_NE(mkdtemp(empty.data()), nullptr);
    const std::string oldPath = currentPath();
    setenv("PATH", empty.c_str(), 1);
    const XServer server;
    setenv("PATH", oldPath.c_str(), 1);
    rmdir(empty.c_str());
    EXPECT_FALSE(server.started());
    EXPECT_EQ(server.pid(), -1);
    EXPECT_EQ(server.failure(), "no Xvfb on PATH (is it installed?)");
}

}  // namespace

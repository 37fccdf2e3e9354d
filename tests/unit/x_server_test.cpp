// The tests' private X server is always stopped, even when the server does not heed the request to end: a test
// must never wait for it for good. A shell script stands in for such an Xvfb.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>

#include <gtest/gtest.h>

#include "x_server.h"

namespace {

constexpr auto kDeadline = std::chrono::seconds(10);

TEST(XServer, StopEndsAServerThatIgnoresTheRequestToEnd)
{
    char dir[] = "/tmp/orrery-fake-xvfb-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string script = std::string(dir) + "/Xvfb";
    {
        std::ofstream out(script);
        // Called as Xvfb -displayfd FD ...: reports display 99 and then runs on, deaf to SIGTERM.
        out << "#!/bin/sh\ntrap '' TERM\neval \"echo 99 >&$2\"\nexec sleep 600\n";
    }
    chmod(script.c_str(), 0755);
    const std::string path = std::string(dir) + ":" + std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);

    XServer server;
    ASSERT_EQ(server.display(), ":99") << server.failure();
    const pid_t pid = server.pid();
    auto stopped = std::async(std::launch::async, [&server] { server.stop(); });
    const bool inTime = stopped.wait_for(kDeadline) == std::future_status::ready;
    if (!inTime) {
        kill(pid, SIGKILL);  // lets the stop above return, so the test can end
    }
    stopped.wait();
    unlink(script.c_str());
    rmdir(dir);
    EXPECT_TRUE(inTime) << "the stop still waited for the server after " << kDeadline.count() << " s";
    EXPECT_EQ(server.pid(), -1);
}

}  // namespace

// How the harness starts a program, with env or a shell in the program's place: the environment it hands it (the
// test's settings win over the user's own, the rest is inherited), where its files go, and a start that cannot be
// made.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program.h"

namespace {

constexpr double kEndTimeout = 30.0;  // seconds for a shell to end

// A variable of this process, set for the test's length and put back after it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable()
    {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ScopedVariable(ScopedVariable&&) = delete;
    ScopedVariable& operator=(ScopedVariable&&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A fresh directory of the test's own, removed with what it holds at the end.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        std::string pattern = std::filesystem::temp_directory_path() / "orrery-program-test-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ScratchDirectory(ScratchDirectory&&) = delete;
    ScratchDirectory& operator=(ScratchDirectory&&) = delete;

    const std::string& path() const { return path_; }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename());
        }
        return names;
    }

private:
    std::string path_;
};

// Every setting the started program was handed, as it was handed them, each name with all the values it is set to,
// in order: env prints them so, where a shell would have merged a name set twice. The program inherits the test's
// standard output, which is env's file while it starts.
std::map<std::string, std::vector<std::string>> environmentSeen(Launch launch)
{
    std::map<std::string, std::vector<std::string>> seen;
    const ScratchDirectory dir;
    const std::string path = dir.path() + "/env";
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) {
        ADD_FAILURE() << "cannot make " << path;
        return seen;
    }
    launch.program = "/usr/bin/env";
    launch.record = false;
    std::fflush(stdout);
    const int testOutput = dup(STDOUT_FILENO);
    dup2(file, STDOUT_FILENO);
    Program program(launch);
    dup2(testOutput, STDOUT_FILENO);
    close(testOutput);
    close(file);
    EXPECT_EQ(program.failure(), "");
    const Ending ending = program.waitForEnd(kEndTimeout);
    EXPECT_TRUE(ending.exited && ending.status == 0) << "env did not end well: " << program.stderrText();
    std::ifstream settings(path);
    for (std::string setting; std::getline(settings, setting);) {
        const std::size_t equals = setting.find('=');
        if (equals != std::string::npos && equals > 0) {
            seen[setting.substr(0, equals)].push_back(setting.substr(equals + 1));
        }
    }
    return seen;
}

int openDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

TEST(ProgramEnvironment, TheLaunchsSettingsWinOverTheUsersAndTheRestIsInherited)
{
    // A user's own Wine prefix, Wine debug channels and renderer threads, and a setting the launch leaves alone.
    const ScopedVariable prefix("WINEPREFIX", "/home/user/.wine");
    const ScopedVariable debug("WINEDEBUG", "+all");
    const ScopedVariable threads("LP_NUM_THREADS", "64");
    const ScopedVariable own("ORRERY_TEST_INHERITED", "kept");
    const auto seen = environmentSeen({.environment = {"WINEPREFIX=/build/wine-prefix", "WINEDEBUG=-all",
                                                       "LP_NUM_THREADS=0", "ORRERY_TEST_NEW=a=b"}});

    const std::map<std::string, std::string> expected = {
        {"WINEPREFIX", "/build/wine-prefix"},
        {"WINEDEBUG", "-all"},
        {"LP_NUM_THREADS", "0"},
        {"ORRERY_TEST_NEW", "a=b"},
        {"ORRERY_TEST_INHERITED", "kept"},
    };
    for (const auto& [name, value] : expected) {
        ASSERT_TRUE(seen.contains(name)) << name << " is not set";
        EXPECT_EQ(seen.at(name), std::vector<std::string>{value}) << name;
    }
    for (const auto& [name, values] : seen) {
        EXPECT_EQ(values.size(), 1U) << name << " is set " << values.size() << " times";
    }
}

TEST(ProgramEnvironment, DisplayIsTheLaunchsOrNone)
{
    const ScopedVariable display("DISPLAY", ":0");
    EXPECT_FALSE(environmentSeen({}).contains("DISPLAY")) << "the user's own display reached the program";
    EXPECT_EQ(environmentSeen({.display = ":42"}).at("DISPLAY"), std::vector<std::string>{":42"});
}

TEST(ProgramEnvironment, PreloadsAddToTheInheritedOnes)
{
    // Libraries that do not exist: the loader says so and goes on.
    const ScopedVariable preload("LD_PRELOAD", "/nonexistent/inherited.so");
    const auto seen = environmentSeen({.preload = "/nonexistent/launch.so"});
    EXPECT_EQ(seen.at("LD_PRELOAD"), std::vector<std::string>{"/nonexistent/inherited.so:/nonexistent/launch.so"});
}

TEST(ProgramFiles, StandardErrorGoesToAFileInTmpdirThatEndsWithTheProgram)
{
    const ScratchDirectory dir;
    ASSERT_FALSE(dir.path().empty());
    const ScopedVariable tmpdir("TMPDIR", dir.path().c_str());
    {
        Program shell({.program = "/bin/sh", .args = {"-c", "echo to stderr >&2"}, .record = false});
        ASSERT_EQ(shell.failure(), "");
        ASSERT_TRUE(shell.waitForEnd(kEndTimeout).ended);
        EXPECT_EQ(shell.stderrText(), "to stderr\n");
        const std::vector<std::string> files = dir.entries();
        ASSERT_EQ(files.size(), 1U);
        EXPECT_EQ(files[0].rfind("orrery-stderr-", 0), 0U) << files[0];
    }
    EXPECT_TRUE(dir.entries().empty()) << "the program's files outlived it";
}

TEST(ProgramFiles, AStartWithNowhereToWriteSaysWhyAndStartsNothing)
{
    const ScopedVariable tmpdir("TMPDIR", "/nonexistent/orrery-tmp");
    const int before = openDescriptors();
    {
        Program shell({.program = "/bin/sh", .args = {"-c", "exit 0"}, .record = false});
        EXPECT_EQ(shell.pid(), -1);
        EXPECT_NE(shell.failure().find("/nonexistent/orrery-tmp"), std::string::npos) << shell.failure();
        EXPECT_FALSE(shell.waitForEnd(0).ended);
    }
    EXPECT_EQ(openDescriptors(), before);
}

// Memory for the recording cannot be sized where files may not grow: the start fails, and closes what it opened.
TEST(ProgramFiles, AStartWithoutMemoryForTheRecordingSaysWhyAndLeavesNothingOpen)
{
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const int before = openDescriptors();
    std::string failure;
    pid_t pid = 0;
    {
        // The limit sends SIGXFSZ too, which would end the test.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 1024;  // bytes: less than the record
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        Program shell({.program = "/bin/sh", .args = {"-c", "exit 0"}});
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        failure = shell.failure();
        pid = shell.pid();
        EXPECT_EQ(openDescriptors(), before) << "a descriptor was left open";
    }
    EXPECT_EQ(pid, -1);
    EXPECT_NE(failure.find("memory to share"), std::string::npos) << failure;
}

}  // namespace

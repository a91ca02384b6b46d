// The crash handler: a child process crashes on purpose; its report holds the signal, the
// version, a backtrace with function names and the breadcrumbs; the next start logs it and
// hands it to the crash service, once.

#include <gmock/gmock.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "services/CrashHandler.h"
#include "services/ServicesFixture.h"

// Outside any anonymous namespace, so the symbol keeps a findable name.
namespace CrashOnPurpose {

// An address in the never-mapped first page (not null itself, which the undefined-behaviour
// checker would catch first). Volatile, so the compiler cannot see where it points.
volatile uintptr_t nowhere = 16;

__attribute__((noinline)) void WriteToNowhere() {
    *reinterpret_cast<volatile int*>(nowhere) = 1;
}

// Deep enough to overflow any stack; the depth check keeps the compiler from calling it
// endless.
__attribute__((noinline)) int Recurse(int depth) {
    volatile char pad[4096];
    pad[0] = static_cast<char>(depth);
    if (depth > (1 << 30)) return pad[0];
    return Recurse(depth + 1) + pad[0];
}

__attribute__((noinline)) void Abort() {
    std::abort();
}

}  // namespace CrashOnPurpose

namespace ServicesTest {
namespace {

struct Crash {
    const char* name;
    void (*crash)();
    int signal;
    const char* function;
};
void PrintTo(const Crash& c, std::ostream* os) {
    *os << c.name;
}

class CrashHandlerTest : public ServicesFixture, public ::testing::WithParamInterface<Crash> {};

TEST_P(CrashHandlerTest, AChildThatCrashesLeavesAReportTheNextStartHandsOver) {
    const std::filesystem::path crashes = root_ / "state" / "crashes";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A small stack, so that the overflow comes quickly.
        rlimit limit{1 << 20, 1 << 20};
        setrlimit(RLIMIT_STACK, &limit);
        if (!Services::CrashHandler::Install(crashes, "9.8.7")) _exit(90);
        Services::CrashHandler::AddBreadcrumb("scene GameScene3 loaded");
        Services::CrashHandler::AddBreadcrumb("the doll opened the closet");
        GetParam().crash();
        _exit(91);  // the crash did not happen
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), GetParam().signal);

    Engine::LogCapture log;
    Start();
    EXPECT_TRUE(log.Contains("a crash report from the last run was kept"));
    auto report = Registry().Crashes().ReportFromLastRun();
    ASSERT_TRUE(report);
    EXPECT_THAT(*report, ::testing::HasSubstr(std::string("signal: ") + GetParam().name));
    EXPECT_THAT(*report, ::testing::HasSubstr("version: 9.8.7"));
    EXPECT_THAT(*report, ::testing::HasSubstr("backtrace:\n  #0 "));
    EXPECT_THAT(*report, ::testing::HasSubstr(GetParam().function));
    EXPECT_THAT(*report, ::testing::HasSubstr("breadcrumbs:\n"));
    // The newest breadcrumbs last (the ring is the process's, so earlier tests' may precede).
    EXPECT_THAT(*report,
                ::testing::EndsWith(
                    "scene GameScene3 loaded\nthe doll opened the closet\nend of report\n"));

    // Handed over once: the start after that has nothing to say.
    Engine::LogCapture again;
    Start();
    EXPECT_FALSE(Registry().Crashes().ReportFromLastRun());
    EXPECT_FALSE(again.Contains("crash report"));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, CrashHandlerTest,
    ::testing::Values(
        Crash{"SIGSEGV", CrashOnPurpose::WriteToNowhere, SIGSEGV, "WriteToNowhere"},
        Crash{"SIGABRT", CrashOnPurpose::Abort, SIGABRT, "Abort"},
        // Only the alternate stack lets the handler run when the stack itself is gone.
        Crash{"SIGSEGV", [] { CrashOnPurpose::Recurse(0); }, SIGSEGV, "Recurse"}),
    [](const auto& info) {
        return std::string(info.index == 2 ? "stack_overflow" : info.param.name);
    });

TEST_F(CrashHandlerTest, ACleanExitLeavesNoReport) {
    const std::filesystem::path crashes = root_ / "state" / "crashes";
    ASSERT_TRUE(Services::CrashHandler::Install(crashes, "1"));
    Services::CrashHandler::Uninstall();
    EXPECT_TRUE(std::filesystem::is_empty(crashes));
    EXPECT_TRUE(Services::CrashHandler::TakeReports(crashes).empty());
}

TEST_F(CrashHandlerTest, BreadcrumbsKeepTheLast64Kilobytes) {
    Start();
    const std::string line(999, 'x');
    for (int i = 0; i < 100; ++i) Registry().Crashes().Log(std::to_string(i % 10) + line);
    const std::string crumbs = Registry().Crashes().Breadcrumbs();
    EXPECT_LE(crumbs.size(), Services::CrashHandler::kBreadcrumbBytes);
    EXPECT_GT(crumbs.size(), Services::CrashHandler::kBreadcrumbBytes - 2000);
    EXPECT_EQ(crumbs.substr(crumbs.size() - 1001), "9" + line + "\n") << "the newest is kept";
}

}  // namespace
}  // namespace ServicesTest

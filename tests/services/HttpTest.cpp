// The HTTP client against a server that misbehaves on purpose (http_fault_server.py, started
// here on the loopback address): every fault ends in its own error within its timeout, while
// frames go on being stepped.

#include <gmock/gmock.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "services/ServicesFixture.h"

extern char** environ;

namespace ServicesTest {
namespace {

using namespace std::chrono_literals;
using Services::HttpError;

// The fault server for the whole program; killed when the tests end.
class FaultServer {
public:
    static FaultServer& Get() {
        static FaultServer server;
        return server;
    }
    ~FaultServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    int Port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    FaultServer() {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string script = std::string(DUSK_SOURCE_DIR) + "/tests/services/http_fault_server.py";
        std::string python = "python3";
        char* argv[] = {python.data(), script.data(), nullptr};
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The server's first line is its port.
        FILE* in = fdopen(out[0], "r");
        if (in && fscanf(in, "%d", &port_) != 1) port_ = 0;
        if (in) fclose(in);
    }
    pid_t pid_ = -1;
    int port_ = 0;
};

struct Fault {
    const char* name;
    const char* path;
    HttpError error;
    long status;
};

void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

class HttpTest : public ServicesFixture, public ::testing::WithParamInterface<Fault> {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        if (FaultServer::Get().Port() == 0) GTEST_SKIP() << "the fault server did not start";
        Start();
    }

    // Steps frames until the request is done; between frames the client may wait a little
    // for network activity (never longer than a frame's worth).
    Services::HttpResult Fetch(const std::string& url, Services::HttpOptions options) {
        auto request = Registry().Http().Get(url, options);
        const auto begun = std::chrono::steady_clock::now();
        frames_ = 0;
        while (!request->IsDone() && std::chrono::steady_clock::now() - begun < 30s) {
            Runtime().Step(1.0f / 60.0f);
            ++frames_;
            Registry().Http().PollWaiting(5ms);
        }
        elapsed_ = std::chrono::steady_clock::now() - begun;
        EXPECT_TRUE(request->IsDone()) << url;
        return request->Result();
    }
    static Services::HttpOptions Short() {
        Services::HttpOptions o;
        o.connectTimeout = 1000ms;
        o.totalTimeout = 2000ms;
        return o;
    }

    int frames_ = 0;
    std::chrono::steady_clock::duration elapsed_{};
};

TEST_P(HttpTest, EndsInItsErrorWithinItsTimeout) {
    const Fault& f = GetParam();
    Services::HttpResult r = Fetch(FaultServer::Get().Url(f.path), Short());
    EXPECT_EQ(r.error, f.error) << r.errorText;
    if (f.status) {
        EXPECT_EQ(r.status, f.status);
    }
    if (f.error == HttpError::None) {
        EXPECT_EQ(r.body, "hello from the sandbox");
        EXPECT_TRUE(r.errorText.empty());
    } else {
        EXPECT_THAT(r.errorText, ::testing::HasSubstr(f.path)) << "the text names the address";
        EXPECT_TRUE(r.body.empty() || f.error == HttpError::HttpStatus);
    }
    // The total timeout (2 s) bounds every case, with a margin for a loaded machine.
    EXPECT_LT(elapsed_, 4s);
    EXPECT_GT(frames_, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HttpTest,
    ::testing::Values(Fault{"ok", "/ok", HttpError::None, 200},
                      Fault{"redirect_followed", "/to-ok", HttpError::None, 200},
                      Fault{"not_found", "/missing", HttpError::HttpStatus, 404},
                      Fault{"server_error", "/broken", HttpError::HttpStatus, 500},
                      Fault{"never_answers", "/silent", HttpError::TimedOut, 0},
                      Fault{"slow_drip", "/drip", HttpError::TimedOut, 200},
                      Fault{"cut_short", "/cut", HttpError::Network, 200},
                      Fault{"hundred_megabytes", "/huge", HttpError::TooLarge, 200},
                      Fault{"redirect_loop", "/loop", HttpError::TooManyRedirects, 302},
                      Fault{"redirect_to_file", "/to-file", HttpError::BadAddress, 302}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpTest, NeverAnsweringPeersKeepTheFramesGoing) {
    // A frame never waits on the network: while the peer hangs, frames are stepped about as
    // often as the loop asks for them.
    Services::HttpResult r = Fetch(FaultServer::Get().Url("/silent"), Short());
    EXPECT_EQ(r.error, HttpError::TimedOut);
    const double seconds = std::chrono::duration<double>(elapsed_).count();
    EXPECT_GT(frames_, seconds * 50) << "frames were held up";
}

TEST_F(HttpTest, OnlyWebAddressesAreFetched) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "data:text/plain,hi",
                            "gopher://127.0.0.1/", "127.0.0.1/ok", ""}) {
        Services::HttpResult r = Fetch(url, Short());
        EXPECT_EQ(r.error, HttpError::BadAddress) << url;
        EXPECT_THAT(r.errorText, ::testing::HasSubstr("only http and https")) << url;
    }
}

TEST_F(HttpTest, AClosedPortIsRefused) {
    // Bind-free: the port the server is not on, one below it, is almost surely closed.
    Services::HttpResult r =
        Fetch("http://127.0.0.1:" + std::to_string(FaultServer::Get().Port() - 1) + "/ok", Short());
    EXPECT_EQ(r.error, HttpError::Refused) << r.errorText;
}

TEST_F(HttpTest, ShutdownCancelsAHungRequestAtOnce) {
    std::optional<Services::HttpResult> seen;
    auto request = Registry().Http().Get(FaultServer::Get().Url("/silent"), {},
                                         [&](const Services::HttpResult& r) { seen = r; });
    Runtime().StepFrames(5);
    ASSERT_FALSE(request->IsDone());
    const auto begun = std::chrono::steady_clock::now();
    Registry().Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 500ms);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result().error, HttpError::Cancelled);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->error, HttpError::Cancelled);
}

TEST_F(HttpTest, TheBodyCapHoldsForASizeTheServerAnnounces) {
    Services::HttpOptions small = Short();
    small.maxBodyBytes = 5;  // "hello from the sandbox" is longer, and sent with its length
    Services::HttpResult r = Fetch(FaultServer::Get().Url("/ok"), small);
    EXPECT_EQ(r.error, HttpError::TooLarge) << r.errorText;
}

}  // namespace
}  // namespace ServicesTest

#pragma once
// HTTP GET for the game's downloads (the remote ad configuration). Requests run inside the
// client and advance once per frame when the runtime polls it; nothing here ever blocks a
// frame. A request is an Engine::AsyncOperation, so a routine can `co_await WaitFor(request)`
// and then read its result.
//
// What a request promises:
// - only http and https addresses are fetched; any other scheme (file:, ftp:, data:, ...) is
//   refused before anything is sent, and on redirects too;
// - at most `maxRedirects` redirects are followed, and never from https down to http;
// - TLS peers and host names are verified;
// - the body is capped at `maxBodyBytes`; a bigger body (chunked or not) ends the request;
// - the connect and total timeouts hold even against a peer that accepts and never answers,
//   or drips a byte at a time;
// - a status of 400 and above is a failure (with the body kept for the log);
// - every failure has a one-line `errorText` saying what went wrong and for which address.
// On shutdown every request still running is cancelled at once (no waiting for a hung peer);
// its result is `Cancelled`.
//
// Results are read on the main thread only. `onDone`, when given, runs on the main thread,
// inside the poll that finished the request.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Routine.h"

namespace Services {

struct HttpOptions {
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{15000};
    size_t maxBodyBytes = 1024 * 1024;
    int maxRedirects = 3;
};

enum class HttpError {
    None,
    BadAddress,  // not an http/https address, or a redirect to one
    Refused,     // connection refused or host not found
    TimedOut,    // connect or total timeout
    TooLarge,    // body over the cap
    HttpStatus,  // the server answered 400 or above
    Tls,         // certificate or handshake failure
    TooManyRedirects,
    Network,    // anything else on the way (reset, body cut short, ...)
    Cancelled,  // shutdown or Cancel()
};

const char* HttpErrorName(HttpError error);

struct HttpResult {
    HttpError error = HttpError::None;
    long status = 0;  // the last HTTP status seen, 0 if none
    std::string body;
    std::string finalUrl;   // after redirects
    std::string errorText;  // empty on success
    bool Ok() const { return error == HttpError::None; }
};

class HttpRequest : public Engine::AsyncOperation {
public:
    bool IsDone() const override { return done_; }
    // Valid once IsDone().
    const HttpResult& Result() const { return result_; }
    const std::string& Url() const { return url_; }
    // Ends the request now with `Cancelled` (no effect once done).
    void Cancel();

private:
    friend class HttpClient;
    std::string url_;
    HttpResult result_;
    bool done_ = false;
    bool cancelRequested_ = false;
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();  // cancels what is still running
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET. A refused address completes the request at once (in the next Poll).
    std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpOptions& options = {},
                                     std::function<void(const HttpResult&)> onDone = {});

    // Moves every request on without waiting; the runtime calls it once per frame.
    void Poll();
    // Tests and tools without a frame loop: waits at most `timeout` for network activity,
    // then polls.
    void PollWaiting(std::chrono::milliseconds timeout);
    void CancelAll();
    int Running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Services

/*
 * Runs HTTP GETs through one libcurl multi handle that advances only when the owner polls. Get
 * wraps each request in a Transfer holding its easy handle, options and growing body, and puts it
 * on a shared list. Poll first ends refused and cancelled requests, then lets libcurl work and
 * turns finished handles into results. Each ending goes through Finish, which frees the handle,
 * publishes the result and runs the callback; then the Transfer leaves the list. The list has no
 * lock, so one thread must make the calls.
 */
#include "services/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

namespace Services {
namespace {

// curl_global_init must come before other libcurl use and should run once, so several clients
// share this call.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string LowerScheme(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

// Lowering keeps the scheme's length, so its size is also the colon's position in the address.
// "http:/x" fails: the three characters from position 4 are ":/x".
bool IsWebAddress(const std::string& url) {
    std::string scheme = LowerScheme(url);
    return (scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") == 0;
}

}  // namespace

const char* HttpErrorName(HttpError error) {
    switch (error) {
        case HttpError::None:
            return "none";
        case HttpError::BadAddress:
            return "bad address";
        case HttpError::Refused:
            return "refused";
        case HttpError::TimedOut:
            return "timed out";
        case HttpError::TooLarge:
            return "too large";
        case HttpError::HttpStatus:
            return "HTTP status";
        case HttpError::Tls:
            return "TLS";
        case HttpError::TooManyRedirects:
            return "too many redirects";
        case HttpError::Network:
            return "network";
        case HttpError::Cancelled:
            return "cancelled";
    }
    return "unknown";
}

// Only raises a flag. The next HttpClient::Poll finds it and finishes the request, so IsDone()
// stays false until then.
void HttpRequest::Cancel() {
    cancelRequested_ = true;
}

struct HttpClient::Impl {
    // Held by unique_ptr because libcurl keeps raw pointers to it and to errorBuffer; its address
    // must stay put while the list grows or shrinks.
    struct Transfer {
        std::shared_ptr<HttpRequest> request;
        std::function<void(const HttpResult&)> onDone;
        HttpOptions options;
        // Stays null for a refused address, which is how Poll recognises one.
        CURL* easy = nullptr;
        std::string body;
        // Set by OnBody, so that ResultOf can tell the cap from other write errors.
        bool tooLarge = false;
        bool https = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;

    // libcurl's write callback, run inside curl_multi_perform. Returning less than the byte count
    // ends the transfer with CURLE_WRITE_ERROR. With a cap of 1000 and 900 bytes held, a block of
    // 101 is refused whole, while one of 100 still fits.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        // The packaged libcurl does not stop a chunked body at the file-size limit: this does.
        if (t->body.size() + bytes > t->options.maxBodyBytes) {
            t->tooLarge = true;
            return 0;
        }
        t->body.append(data, bytes);
        return bytes;
    }

    // Leaves the Transfer on the list; the caller removes it afterwards. The result is stored and
    // done_ set before onDone, so the callback already sees a finished request.
    void Finish(Transfer& t, HttpResult result) {
        if (t.easy) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (result.errorText.empty() && !result.Ok())
            result.errorText = std::string(HttpErrorName(result.error)) + ": " + t.request->Url();
        t.request->result_ = std::move(result);
        t.request->done_ = true;
        if (t.onDone) t.onDone(t.request->result_);
    }

    // Reads from the easy handle, so it must run before Finish frees it.
    HttpResult ResultOf(Transfer& t, CURLcode code) {
        HttpResult r;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        char* effective = nullptr;
        curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
        if (effective) r.finalUrl = effective;
        const std::string& url = t.request->Url();
        std::string detail = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
        auto fail = [&](HttpError e, const std::string& text) {
            r.error = e;
            r.errorText = text + " (" + url + ")";
        };
        switch (code) {
            case CURLE_OK:
                if (r.status >= 400) {
                    fail(HttpError::HttpStatus,
                         "the server answered HTTP " + std::to_string(r.status));
                }
                break;
            case CURLE_WRITE_ERROR:
            case CURLE_FILESIZE_EXCEEDED:
                // CURLE_FILESIZE_EXCEEDED is libcurl's own size limit, CURLE_WRITE_ERROR comes
                // from OnBody's refusal; without tooLarge it is some other write failure.
                if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
                    fail(HttpError::TooLarge, "the answer is larger than " +
                                                  std::to_string(t.options.maxBodyBytes) +
                                                  " bytes");
                else
                    fail(HttpError::Network, "could not keep the answer: " + detail);
                break;
            case CURLE_OPERATION_TIMEDOUT:
                fail(HttpError::TimedOut, "timed out: " + detail);
                break;
            case CURLE_COULDNT_CONNECT:
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_RESOLVE_PROXY:
                fail(HttpError::Refused, "could not connect: " + detail);
                break;
            case CURLE_TOO_MANY_REDIRECTS:
                fail(HttpError::TooManyRedirects,
                     "more than " + std::to_string(t.options.maxRedirects) + " redirects");
                break;
            case CURLE_UNSUPPORTED_PROTOCOL:
                fail(HttpError::BadAddress,
                     t.https ? "redirected to an address that is not https"
                             : "redirected to an address that is not http or https");
                break;
            case CURLE_PEER_FAILED_VERIFICATION:
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_SSL_CERTPROBLEM:
            case CURLE_SSL_CIPHER:
            case CURLE_SSL_CACERT_BADFILE:
            case CURLE_SSL_ISSUER_ERROR:
            case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            case CURLE_SSL_INVALIDCERTSTATUS:
                fail(HttpError::Tls, "secure connection failed: " + detail);
                break;
            case CURLE_PARTIAL_FILE:
                fail(HttpError::Network, "the answer was cut short");
                break;
            default:
                fail(HttpError::Network, detail);
                break;
        }
        // The body of a broken transfer may be incomplete, so only a full answer, 400 and above
        // included, passes its body on.
        if (r.error == HttpError::None || r.error == HttpError::HttpStatus)
            r.body = std::move(t.body);
        return r;
    }

    // Destroys the Transfer, so t dangles afterwards, and its easy handle must already have gone
    // through Finish.
    void Drop(Transfer* t) {
        transfers.erase(std::remove_if(transfers.begin(), transfers.end(),
                                       [t](const auto& p) { return p.get() == t; }),
                        transfers.end());
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    GlobalInit();
    impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Easy handles must leave the multi handle before it is cleaned up; callbacks of unfinished
    // requests therefore run inside this destructor.
    CancelAll();
    curl_multi_cleanup(impl_->multi);
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, const HttpOptions& options,
                                             std::function<void(const HttpResult&)> onDone) {
    auto request = std::make_shared<HttpRequest>();
    request->url_ = url;
    auto t = std::make_unique<Impl::Transfer>();
    t->request = request;
    t->onDone = std::move(onDone);
    t->options = options;
    if (!IsWebAddress(url)) {
        // Finished in the next poll, so the caller sees the same order of events either way.
        impl_->transfers.push_back(std::move(t));
        return request;
    }
    t->https = LowerScheme(url) == "https";
    CURL* e = curl_easy_init();
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // No way down from https: its redirects may only stay on https.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, t->https ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "dusklore");
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_multi_add_handle(impl_->multi, e);
    impl_->transfers.push_back(std::move(t));
    return request;
}

void HttpClient::Poll() {
    // Refused addresses and cancellations first; they need no network. A callback may start
    // another request, so the list is not walked while callbacks run.
    std::vector<Impl::Transfer*> ready;
    for (auto& t : impl_->transfers)
        if (!t->easy || t->request->cancelRequested_) ready.push_back(t.get());
    for (Impl::Transfer* t : ready) {
        HttpResult r;
        if (!t->easy) {
            r.error = HttpError::BadAddress;
            r.errorText =
                "refused: only http and https addresses are fetched (" + t->request->Url() + ")";
        } else {
            r.error = HttpError::Cancelled;
            r.errorText = "cancelled (" + t->request->Url() + ")";
        }
        // Finish comes before Drop, which frees the Transfer. A request started by a callback does
        // not move the Transfers in ready, since the list holds pointers to them.
        impl_->Finish(*t, std::move(r));
        impl_->Drop(t);
    }

    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Impl::Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (!t) continue;
        // msg does not survive the handle's removal from the multi handle, so its code is read
        // before Finish.
        HttpResult r = impl_->ResultOf(*t, msg->data.result);
        impl_->Finish(*t, std::move(r));
        impl_->Drop(t);
    }
}

void HttpClient::PollWaiting(std::chrono::milliseconds timeout) {
    int fds = 0;
    // With nothing to watch, curl_multi_poll still waits out the timeout, where curl_multi_wait
    // would return at once.
    curl_multi_poll(impl_->multi, nullptr, 0, static_cast<int>(timeout.count()), &fds);
    Poll();
}

void HttpClient::CancelAll() {
    // Removing a handle closes its connection at once; no peer is waited for.
    auto transfers = std::move(impl_->transfers);
    // A moved-from vector has no promised contents, so it is emptied explicitly. The loop below
    // walks the local list, which callbacks that use the client cannot change.
    impl_->transfers.clear();
    for (auto& t : transfers) {
        HttpResult r;
        r.error = HttpError::Cancelled;
        r.errorText = "cancelled (" + t->request->Url() + ")";
        impl_->Finish(*t, std::move(r));
    }
}

// Counts refused addresses still waiting for a Poll and, during a callback made by Poll, also the
// request that has just finished.
int HttpClient::Running() const {
    return static_cast<int>(impl_->transfers.size());
}

}  // namespace Services

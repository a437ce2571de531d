#include "Net/HttpClient.h"

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Statics.h"
#include "CurlLibrary.h"

namespace Net {

namespace {

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

// Error texts come from libcurl and name host and port, but never print the
// password of a user:password@ address even if one slipped in.
std::string ScrubError(std::string error, std::string_view url) {
    const auto scheme = url.find("://");
    const auto start = scheme == std::string_view::npos ? 0 : scheme + 3;
    const auto end = std::min(url.find_first_of("/?#", start), url.size());
    const std::string_view authority = url.substr(start, end - start);
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos) return error;
    const std::string userInfo(authority.substr(0, at));
    for (auto pos = error.find(userInfo); !userInfo.empty() && pos != std::string::npos; pos = error.find(userInfo))
        error.replace(pos, userInfo.size(), "***");
    return error;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// Only encodings whose decoded size we bound as it streams; a list ("gzip, deflate")
// is allowed when every step is.
bool AllowedEncoding(std::string_view value) {
    while (!value.empty()) {
        const auto comma = value.find(',');
        const std::string token = Lower(Trim(value.substr(0, comma)));
        if (!token.empty() && token != "identity" && token != "gzip" && token != "x-gzip" && token != "deflate")
            return false;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return true;
}

}  // namespace

// One request from queueing to completion; `complete` runs on the worker with
// the finished response and hands whatever it produces to the main thread.
struct Transfer {
    std::string url;
    Headers requestHeaders;
    std::function<void(Response)> complete;

    HttpSettings settings;
    std::size_t maxBytes = 0;
    // Set when the transfer is ended for breaking a limit; replaces libcurl's error text.
    std::string limitError;
    long headerStatus = 0;  // of the response whose headers are arriving

    Response response;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Set with the first handle; a transfer that never reached libcurl has none to free.
    const CurlLibrary* curl = nullptr;

    ~Transfer() {
        if (easy) curl->easy_cleanup(easy);
        if (headerList) curl->slist_free_all(headerList);
    }
};

struct HttpClient::Impl {
    std::mutex mutex;
    std::condition_variable idle;
    HttpSettings settings;  // guarded by mutex
    std::deque<std::unique_ptr<Transfer>> queued;
    std::size_t outstanding = 0;  // queued or running, result not yet posted
    bool stopping = false;
    // Cleared by Shutdown; posted callbacks check it on the main thread.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);

    // Null when libcurl cannot be loaded: every transfer then fails at once.
    const CurlLibrary* curl = nullptr;
    CURLM* multi = nullptr;
    std::thread worker;

    explicit Impl(HttpSettings s) : settings(std::move(s)), curl(Curl()) {
        if (curl) multi = curl->multi_init();
        if (multi) worker = std::thread([this] { Run(); });
    }

    // `limit` picks the size limit of the transfer's kind from the settings in force now.
    void Enqueue(std::unique_ptr<Transfer> t, std::size_t HttpSettings::*limit) {
        // The wake-up stays under the lock: Shutdown sets `stopping` under it before the
        // multi handle goes, so a request that sees no stop still has a handle to wake.
        std::unique_lock lock(mutex);
        if (stopping) return;
        t->settings = settings;
        t->maxBytes = settings.*limit;
        ++outstanding;
        if (multi == nullptr) {
            lock.unlock();
            t->response.error = "no HTTP library";
            Complete(std::move(t));
            return;
        }
        queued.push_back(std::move(t));
        curl->multi_wakeup(multi);
    }

    // Queues `action` for the main thread unless the client has shut down by then.
    void Deliver(std::function<void()> action) {
        Engine::MainThread::Post([alive = alive, action = std::move(action)] {
            if (alive->load()) action();
        });
    }

    void Finished() {
        std::lock_guard lock(mutex);
        if (outstanding > 0) --outstanding;
        if (outstanding == 0) idle.notify_all();
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        if (size * count > t->maxBytes - std::min(t->maxBytes, t->response.body.size())) {
            t->limitError = "body over the limit of " + std::to_string(t->maxBytes) + " bytes";
            return 0;
        }
        try {
            t->response.body.insert(t->response.body.end(), data, data + size * count);
        } catch (...) {
            return 0;  // out of memory: libcurl ends the transfer with a write error
        }
        return size * count;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::string_view line(data, size * count);
        try {
            // A new status line starts a new response (redirects, 100 Continue): keep only the last.
            if (line.starts_with("HTTP/")) {
                t->response.headers.clear();
                const auto space = line.find(' ');
                t->headerStatus = space == std::string_view::npos ? 0 : std::atol(std::string(line.substr(space + 1, 3)).c_str());
            } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
                std::string name = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
                // Interim and redirect responses hand no body to us; their headers do not count.
                const bool final = t->headerStatus >= 200 && (t->headerStatus < 300 || t->headerStatus >= 400);
                const std::string key = Lower(name);
                if (final && key == "content-encoding" && !AllowedEncoding(value)) {
                    t->limitError = "unsupported content encoding '" + value + "'";
                    return 0;
                }
                if (final && key == "content-length") {
                    const unsigned long long declared = std::strtoull(value.c_str(), nullptr, 10);
                    if (declared > t->maxBytes) {
                        t->limitError = "declared body of " + value + " bytes is over the limit of " +
                                        std::to_string(t->maxBytes) + " bytes";
                        return 0;
                    }
                }
                t->response.headers.emplace_back(std::move(name), std::move(value));
            }
        } catch (...) {
            return 0;
        }
        return size * count;
    }

    // Bounds the bytes received, which an encoded body may pad without decoding to more.
    static int OnProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(user);
        if (received < 0 || static_cast<unsigned long long>(received) <= t->maxBytes) return 0;
        t->limitError = "received over the limit of " + std::to_string(t->maxBytes) + " bytes";
        return 1;
    }

    // Returns an error text when the transfer cannot even start.
    std::string Setup(Transfer& t) {
        for (const auto& [name, value] : t.requestHeaders) {
            // A line break would let a value smuggle in further headers.
            if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos)
                return "invalid request header";
            // "Name;" is libcurl's way to send a header with an empty value.
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            t.curl = curl;
            t.headerList = curl->slist_append(t.headerList, line.c_str());
        }
        t.curl = curl;
        t.easy = curl->easy_init();
        if (!t.easy) return "could not create a transfer";
        CURL* e = t.easy;
        curl->easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl->easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl->easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
        curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl->easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
        curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.settings.connectTimeout.count()));
        curl->easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, t.settings.lowSpeedBytesPerSecond);
        curl->easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(t.settings.lowSpeedTime.count()));
        curl->easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl->easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
        curl->easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        curl->easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
        curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
        curl->easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl->easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
        curl->easy_setopt(e, CURLOPT_HEADERDATA, &t);
        curl->easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl->easy_setopt(e, CURLOPT_PRIVATE, &t);
        return {};
    }

    void Complete(std::unique_ptr<Transfer> t) {
        try {
            t->complete(std::move(t->response));
        } catch (const std::exception& ex) {
            Engine::Log::Error(std::string("HTTP completion failed: ") + ex.what());
        }
        Finished();
    }

    void Run() {
        std::unordered_set<Transfer*> running;
        std::vector<std::unique_ptr<Transfer>> owned;
        for (;;) {
            std::deque<std::unique_ptr<Transfer>> fresh;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                fresh.swap(queued);
            }
            for (auto& t : fresh) {
                if (std::string error = Setup(*t); !error.empty()) {
                    t->response.error = std::move(error);
                    Complete(std::move(t));
                    continue;
                }
                curl->multi_add_handle(multi, t->easy);
                running.insert(t.get());
                owned.push_back(std::move(t));
            }

            int active = 0;
            curl->multi_perform(multi, &active);
            int left = 0;
            while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* raw = nullptr;
                curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
                const CURLcode code = msg->data.result;
                curl->multi_remove_handle(multi, msg->easy_handle);
                running.erase(raw);
                auto it = std::find_if(owned.begin(), owned.end(), [raw](auto& p) { return p.get() == raw; });
                std::unique_ptr<Transfer> t = std::move(*it);
                owned.erase(it);
                if (code == CURLE_OK) {
                    curl->easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->response.status);
                } else {
                    t->response.status = 0;
                    t->response.body.clear();
                    t->response.headers.clear();
                    t->response.error = !t->limitError.empty() ? t->limitError
                                        : ScrubError(t->errorBuffer[0] ? t->errorBuffer : curl->easy_strerror(code), t->url);
                }
                Complete(std::move(t));
            }
            // Sleeps until a socket is ready, a timer is due, or Enqueue/Shutdown wakes us.
            curl->multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (Transfer* t : running) curl->multi_remove_handle(multi, t->easy);
        owned.clear();
    }

    void Shutdown() {
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
            stopping = true;
        }
        alive->store(false);
        if (worker.joinable()) {
            curl->multi_wakeup(multi);
            worker.join();
        }
        if (multi) curl->multi_cleanup(multi);
        multi = nullptr;
        std::lock_guard lock(mutex);
        queued.clear();
        outstanding = 0;
        idle.notify_all();
    }
};

HttpClient::HttpClient(HttpSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}
HttpClient::~HttpClient() { Shutdown(); }

void HttpClient::Shutdown() { impl_->Shutdown(); }

void HttpClient::SetSettings(const HttpSettings& settings) {
    std::lock_guard lock(impl_->mutex);
    impl_->settings = settings;
}

HttpSettings HttpClient::Settings() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->settings;
}

bool HttpClient::WaitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(impl_->mutex);
    return impl_->idle.wait_for(lock, timeout, [this] { return impl_->outstanding == 0; });
}

void HttpClient::Get(std::string url, Headers headers, std::function<void(Response)> callback) {
    auto t = std::make_unique<Transfer>();
    t->url = std::move(url);
    t->requestHeaders = std::move(headers);
    t->complete = [impl = impl_.get(), callback = std::move(callback)](Response r) {
        impl->Deliver([callback, r = std::move(r)]() mutable {
            if (callback) callback(std::move(r));
        });
    };
    impl_->Enqueue(std::move(t), &HttpSettings::maxResponseBytes);
}

namespace {
// One line per failed download, the address redacted.
void LogFailure(const std::string& url, const Response& r, const std::string& decodeError = {}) {
    std::string reason = !r.error.empty() ? r.error
                         : !decodeError.empty() ? decodeError
                                                : "HTTP " + std::to_string(r.status);
    Engine::Log::Error("Download failed: " + RedactUrl(url) + ": " + reason);
}
}  // namespace

void HttpClient::DownloadText(std::string url, std::function<void(std::string)> onSuccess, Headers headers) {
    auto t = std::make_unique<Transfer>();
    t->url = url;
    t->requestHeaders = std::move(headers);
    t->complete = [impl = impl_.get(), url = std::move(url), onSuccess = std::move(onSuccess)](Response r) {
        if (!r.Succeeded()) return LogFailure(url, r);
        impl->Deliver([onSuccess, text = r.Text()]() mutable {
            if (onSuccess) onSuccess(std::move(text));
        });
    };
    impl_->Enqueue(std::move(t), &HttpSettings::maxTextBytes);
}

void HttpClient::DownloadAndRead(std::string url, ReadBody read, Headers headers) {
    auto t = std::make_unique<Transfer>();
    t->url = url;
    t->requestHeaders = std::move(headers);
    t->complete = [impl = impl_.get(), url = std::move(url), read = std::move(read)](Response r) {
        if (!r.Succeeded()) return LogFailure(url, r);
        std::string error;
        std::function<void()> deliver;
        // A reader of outside bytes that throws is a refused body, not the end of the worker.
        try {
            deliver = read(r.body, error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!deliver) return LogFailure(url, r, error.empty() ? "the body was not read" : error);
        impl->Deliver(std::move(deliver));
    };
    impl_->Enqueue(std::move(t), &HttpSettings::maxDownloadBytes);
}

namespace {
std::mutex g_sharedMutex;
std::unique_ptr<HttpClient> g_shared;
}  // namespace

HttpClient& HttpClient::Shared() {
    std::lock_guard lock(g_sharedMutex);
    if (!g_shared) {
        static std::once_flag registered;
        std::call_once(registered, [] { Engine::Statics::Register([] { Net::Shutdown(); }); });
        g_shared = std::make_unique<HttpClient>();
    }
    return *g_shared;
}

void Shutdown() {
    std::unique_ptr<HttpClient> client;
    {
        std::lock_guard lock(g_sharedMutex);
        client = std::move(g_shared);
    }
    // Joined outside the lock.
}

}  // namespace Net

#pragma once
// HTTP GET on one long-lived worker thread (libcurl's multi interface runs all
// transfers of a client concurrently on it). Results reach the caller on the
// main thread, through Engine::MainThread::Post, in the next frame's first phase.
//
// Only http and https are fetched (also across redirects), peers are verified,
// and addresses in log lines are redacted (RedactUrl). Transfers that cannot
// connect, that stall, that grow past the size allowed for their kind, or that
// come in an encoding other than identity, gzip or deflate fail like any other.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Net {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Response {
    long status = 0;                  // HTTP status; 0 when no response arrived
    std::vector<std::uint8_t> body;
    Headers headers;                  // of the final response, in arrival order
    std::string error;                // why no response arrived; empty otherwise
    bool Succeeded() const { return error.empty() && status >= 200 && status < 300; }
    std::string Text() const { return std::string(body.begin(), body.end()); }
};

// Limits of every transfer. A size limit holds for the bytes received and for
// the bytes they decode to; a declared Content-Length over it fails at once.
struct HttpSettings {
    std::chrono::milliseconds connectTimeout{15000};
    // A transfer slower than lowSpeedBytesPerSecond for lowSpeedTime fails (whole seconds).
    long lowSpeedBytesPerSecond = 64;
    std::chrono::seconds lowSpeedTime{30};
    std::size_t maxResponseBytes = 64u << 20;  // Get
    std::size_t maxTextBytes = 16u << 20;      // DownloadText: data documents
    std::size_t maxDownloadBytes = 32u << 20;  // Download: bodies the caller reads (images before decoding)
};

class HttpClient {
public:
    explicit HttpClient(HttpSettings settings = {});
    // Shuts down: cancels transfers and joins the worker.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client the system shares. Dropped (shut down) whenever a runtime is created
    // or destroyed, so a restarted module never gets results meant for the last one.
    static HttpClient& Shared();

    // Always calls back, failed or not: inspect the response.
    void Get(std::string url, Headers headers, std::function<void(Response)> callback);

    // These call back only on success (a 2xx response that reads). A failure calls
    // nothing and writes one log line with the redacted address and the reason.
    void DownloadText(std::string url, std::function<void(std::string)> onSuccess, Headers headers = {});
    // The body, read on the worker by `read` into what `onSuccess` takes on the main thread:
    // the caller decodes (an image, say) away from the frame and makes its objects in the
    // callback. `read` refuses a body by returning nothing, with the reason in `error`.
    template <class T>
    using BodyReader = std::function<std::optional<T>(std::span<const std::uint8_t> body, std::string& error)>;
    template <class T>
    void Download(std::string url, BodyReader<T> read, std::function<void(T)> onSuccess, Headers headers = {});

    // Applies to requests made from now on.
    void SetSettings(const HttpSettings& settings);
    HttpSettings Settings() const;

    // Cancels every transfer and joins the worker. Callbacks not yet run are dropped,
    // and requests made afterwards do nothing. Safe to call more than once.
    void Shutdown();

    // Blocks until every request made so far has ended on the worker and its result
    // is queued for the main thread. False when `timeout` passed first.
    bool WaitUntilIdle(std::chrono::milliseconds timeout);

private:
    // What a body read on the worker leaves to run on the main thread; empty refuses the body.
    using ReadBody = std::function<std::function<void()>(std::span<const std::uint8_t> body, std::string& error)>;
    void DownloadAndRead(std::string url, ReadBody read, Headers headers);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

template <class T>
void HttpClient::Download(std::string url, BodyReader<T> read, std::function<void(T)> onSuccess, Headers headers) {
    DownloadAndRead(
        std::move(url),
        [read = std::move(read), onSuccess = std::move(onSuccess)](std::span<const std::uint8_t> body,
                                                                   std::string& error) -> std::function<void()> {
            std::optional<T> value = read(body, error);
            if (!value) return {};
            // Shared, so that the action stays copyable (std::function) whatever T is.
            return [onSuccess, value = std::make_shared<T>(std::move(*value))] {
                if (onSuccess) onSuccess(std::move(*value));
            };
        },
        std::move(headers));
}

// Shuts the shared client down; the next Shared() makes a fresh one.
void Shutdown();

// The address as it may be logged: no user:password@, values of query parameters
// that look secret (token, key, password, secret, signature, auth, ...) masked,
// no fragment.
std::string RedactUrl(std::string_view url);

}  // namespace Net

#include <gtest/gtest.h>
#include <poll.h>
#include <httplib.h>
#include <zlib.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Runtime.h"
#include "ImageFixtures.h"
#include "Net/HttpClient.h"
#include "Render/Image.h"

namespace {

using namespace std::chrono_literals;

// `size` zero bytes as one gzip member: a few kilobytes that inflate a thousandfold.
std::string GzipOfZeros(std::size_t size) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const std::vector<unsigned char> zeros(1 << 16, 0);
    std::string out;
    std::vector<unsigned char> buffer(1 << 16);
    for (std::size_t fed = 0; fed <= size;) {
        const std::size_t n = std::min(zeros.size(), size - fed);
        z.next_in = const_cast<unsigned char*>(zeros.data());
        z.avail_in = static_cast<uInt>(n);
        fed += n;
        const int flush = fed == size ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, flush);
            out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
        if (flush == Z_FINISH) break;
    }
    deflateEnd(&z);
    return out;
}

// A loopback server on a free port, with the routes the tests need.
class TestServer {
public:
    TestServer() {
        png_ = Render::EncodePng(NetTest::Pattern(4, 3));
        Render::Image solid{8, 8, {}};
        for (int i = 0; i < 64; ++i) solid.pixels.insert(solid.pixels.end(), {10, 120, 240, 255});
        jpeg_ = Render::EncodeJpeg(solid, 95);

        server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("Hei, verden", "text/plain; charset=utf-8");
        });
        server_.Get("/image.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(png_.begin(), png_.end()), "image/png");
        });
        server_.Get("/image.jpg", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(jpeg_.begin(), jpeg_.end()), "image/jpeg");
        });
        server_.Get("/not-an-image", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html></html>", "image/png");
        });
        server_.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Reply", "yes");
            res.set_content(req.get_header_value("X-Test") + "|" + req.get_header_value("Authorization"), "text/plain");
        });
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        server_.Get("/server-error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        // Holds the response until released, so a transfer is in flight on demand.
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            ++slowArrived_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
            res.set_content("late", "text/plain");
        });
        // Headers, then silence until released.
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(100, "text/plain", [this](std::size_t, std::size_t, httplib::DataSink&) {
                WaitReleased(10s);
                return false;
            });
        });
        // One byte every 20 ms: alive, but far too slow.
        server_.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
                if (WaitReleased(20ms)) return false;
                sink.write("x", 1);
                return true;
            });
        });
        // Declares a gigabyte, then sends nothing: only the declared length can end it early.
        server_.Get("/declared-huge", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(std::size_t{1} << 30, "text/plain", [this](std::size_t, std::size_t, httplib::DataSink&) {
                WaitReleased(10s);
                return false;
            });
        });
        // 2 MiB in 2 MiB-long chunks with no declared length.
        server_.Get("/unsized", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= (2u << 20)) {
                    sink.done();
                    return true;
                }
                const std::string block(64 << 10, 'a');
                sink.write(block.data(), block.size());
                return true;
            });
        });
        server_.Get("/gzip-bomb", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(bomb_, "text/plain");
        });
        server_.Get("/gzip-small", [](const httplib::Request&, httplib::Response& res) {
            const std::string zeros = GzipOfZeros(1000);
            res.set_header("Content-Encoding", "gzip");
            res.set_content(zeros, "text/plain");
        });
        server_.Get("/brotli", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "br");
            res.set_content("\x0b\x02\x80hei\x03", "text/plain");
        });
        // One request per connection: idle keep-alive connections would hold the
        // server's worker threads and stall the concurrent-download test.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() is a no-op until the accept loop runs; one answered request proves it does.
        httplib::Client probe("127.0.0.1", port_);
        probe.Get("/text");
    }
    ~TestServer() {
        Release();
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int Port() const { return port_; }

    bool WaitForSlowRequest() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [this] { return slowArrived_ > 0; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // True once released; waits at most `limit` for it (the server's own pace, never a test's).
    bool WaitReleased(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return released_; });
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::vector<std::uint8_t> png_, jpeg_;
    std::string bomb_ = GzipOfZeros(std::size_t{16} << 20);
    std::mutex mutex_;
    std::condition_variable changed_;
    int slowArrived_ = 0;
    bool released_ = false;
};

// A loopback port with nothing listening: bound once, then closed.
int RefusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

class HttpClientTest : public ::testing::Test {
protected:
    // Lets the worker finish everything asked so far, then runs one frame to deliver it.
    void Deliver() {
        ASSERT_TRUE(client.WaitUntilIdle(30s)) << "transfers did not end";
        runtime.Step(1.0f / 60.0f);
    }

    TestServer server;
    Engine::Runtime runtime;
    Engine::LogCapture log;
    Net::HttpClient client;
};

TEST_F(HttpClientTest, TextArrivesOnTheMainThreadInTheNextFrame) {
    std::optional<std::string> text;
    bool onMainThread = false;
    client.DownloadText(server.Url("/text"), [&](std::string t) {
        text = std::move(t);
        onMainThread = Engine::MainThread::IsMainThread();
    });
    ASSERT_TRUE(client.WaitUntilIdle(30s));
    EXPECT_FALSE(text) << "delivered before a frame ran";
    runtime.Step(1.0f / 60.0f);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "Hei, verden");
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

TEST_F(HttpClientTest, GetSendsHeadersAndReturnsStatusHeadersAndBody) {
    std::optional<Net::Response> response;
    client.Get(server.Url("/echo"), {{"X-Test", "value-1"}, {"Authorization", "Basic dTpw"}},
               [&](Net::Response r) { response = std::move(r); });
    Deliver();
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->Succeeded());
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->Text(), "value-1|Basic dTpw");
    EXPECT_NE(std::find(response->headers.begin(), response->headers.end(), std::pair<std::string, std::string>{"X-Reply", "yes"}),
              response->headers.end());
}

TEST_F(HttpClientTest, GetReportsFailuresToItsCallbackWithoutLogging) {
    std::vector<Net::Response> responses;
    auto keep = [&](Net::Response r) { responses.push_back(std::move(r)); };
    client.Get(server.Url("/missing"), {}, keep);
    client.Get("http://127.0.0.1:" + std::to_string(RefusedPort()) + "/", {}, keep);
    client.Get(server.Url("/echo"), {{"X-Test", "a\r\nX-Injected: 1"}}, keep);
    Deliver();
    ASSERT_EQ(responses.size(), 3u);
    for (const auto& r : responses) EXPECT_FALSE(r.Succeeded());
    int notFound = 0, noResponse = 0;
    for (const auto& r : responses) {
        notFound += r.status == 404 && r.error.empty();
        noResponse += r.status == 0 && !r.error.empty();
    }
    EXPECT_EQ(notFound, 1);
    EXPECT_EQ(noResponse, 2);
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(HttpClientTest, FollowsRedirects) {
    std::optional<std::string> text;
    client.DownloadText(server.Url("/redirect"), [&](std::string t) { text = std::move(t); });
    Deliver();
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "Hei, verden");
}

// A reader that decodes PNG and JPEG, and notes whether it ran on the main thread.
Net::HttpClient::BodyReader<Render::Image> Decoder(std::atomic<int>& readsOnMain) {
    const auto main = std::this_thread::get_id();
    return [&readsOnMain, main](std::span<const std::uint8_t> body, std::string& error) {
        if (std::this_thread::get_id() == main) ++readsOnMain;
        return Render::DecodeImage(body, &error);
    };
}

// The body is read on the worker (here decoded) and what the reader made reaches the callback
// on the main thread.
TEST_F(HttpClientTest, BodiesAreReadOnTheWorkerAndHandedOnOnTheMainThread) {
    std::atomic<int> readsOnMain{0};
    const auto main = std::this_thread::get_id();
    int callsOffMain = 0;
    std::optional<Render::Image> png, jpeg;
    client.Download<Render::Image>(server.Url("/image.png"), Decoder(readsOnMain), [&](Render::Image image) {
        callsOffMain += std::this_thread::get_id() != main;
        png = std::move(image);
    });
    client.Download<Render::Image>(server.Url("/image.jpg"), Decoder(readsOnMain), [&](Render::Image image) {
        callsOffMain += std::this_thread::get_id() != main;
        jpeg = std::move(image);
    });
    Deliver();
    EXPECT_EQ(readsOnMain, 0) << "decoding belongs off the frame";
    EXPECT_EQ(callsOffMain, 0);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 4);
    EXPECT_EQ(png->height, 3);
    EXPECT_EQ(png->pixels, NetTest::Pattern(4, 3).pixels);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 8);
    const std::size_t at = (5 * 8 + 5) * 4;  // pixel (5, 5)
    EXPECT_NEAR(jpeg->pixels[at], 10, 6);
    EXPECT_NEAR(jpeg->pixels[at + 1], 120, 6);
    EXPECT_NEAR(jpeg->pixels[at + 2], 240, 6);
    EXPECT_EQ(jpeg->pixels[at + 3], 255);
}

// Failed downloads call nothing back and write one line naming the address and the reason.
struct FailedDownload {
    const char* name;
    std::string (*url)(const TestServer&);
    const char* reason;
};

class FailedDownloads : public HttpClientTest, public ::testing::WithParamInterface<FailedDownload> {};

TEST_P(FailedDownloads, CallNothingAndLogOneLine) {
    const std::string url = GetParam().url(server);
    int calls = 0;
    client.DownloadText(url, [&](std::string) { ++calls; });
    Deliver();
    int reads = 0;
    client.Download<std::size_t>(
        url, [&](std::span<const std::uint8_t> body, std::string&) { return ++reads, body.size(); },
        [&](std::size_t) { ++calls; });
    Deliver();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(reads, 0) << "a failed transfer has no body to read";
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);  // one per download
    for (const auto& e : entries) {
        EXPECT_EQ(e.level, Engine::LogLevel::Error);
        EXPECT_NE(e.message.find(Net::RedactUrl(url)), std::string::npos) << e.message;
        EXPECT_NE(e.message.find(GetParam().reason), std::string::npos) << e.message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedDownloads,
    ::testing::Values(
        FailedDownload{"NotFound", [](const TestServer& s) { return s.Url("/missing"); }, "HTTP 404"},
        FailedDownload{"ServerError", [](const TestServer& s) { return s.Url("/server-error"); }, "HTTP 500"},
        FailedDownload{"ConnectionRefused",
                       [](const TestServer&) { return "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/x"; },
                       "127.0.0.1"},
        // Only http and https: a content address must not read local files.
        FailedDownload{"FileScheme", [](const TestServer&) { return std::string("file:///etc/hostname"); }, "file"}),
    [](const auto& info) { return std::string(info.param.name); });

// A body the reader refuses, or one that makes it throw, is a failed download: nothing called
// back, one line with the reader's reason; the worker goes on with the next.
TEST_F(HttpClientTest, ABodyTheReaderRefusesOrThrowsOnCallsNothingAndLogsOneLine) {
    std::atomic<int> readsOnMain{0};
    int calls = 0;
    client.Download<Render::Image>(server.Url("/not-an-image"), Decoder(readsOnMain), [&](Render::Image) { ++calls; });
    client.Download<int>(
        server.Url("/text"),
        [](std::span<const std::uint8_t>, std::string&) -> std::optional<int> { throw std::runtime_error("reader gave up"); },
        [&](int) { ++calls; });
    Deliver();
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Count("/not-an-image: not a PNG or JPEG"), 1u);
    EXPECT_EQ(log.Count("/text: reader gave up"), 1u);
    std::optional<std::string> text;
    client.DownloadText(server.Url("/text"), [&](std::string t) { text = std::move(t); });
    Deliver();
    EXPECT_EQ(text, "Hei, verden");
}

TEST_F(HttpClientTest, FailureLineCarriesNoCredentials) {
    const std::string url = "http://courier:hunter2@127.0.0.1:" + std::to_string(server.Port()) +
                            "/missing?token=abc123&size=2&signature=s3cr3t";
    client.DownloadText(url, [](std::string) {});
    Deliver();
    ASSERT_EQ(log.Entries().size(), 1u);
    const std::string line = log.Entries()[0].message;
    EXPECT_NE(line.find("http://127.0.0.1:" + std::to_string(server.Port()) + "/missing?token=***&size=2&signature=***"),
              std::string::npos)
        << line;
    for (const char* secret : {"hunter2", "courier", "abc123", "s3cr3t"}) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(HttpClientTest, ManyConcurrentDownloadsAllArrive) {
    std::vector<std::string> texts;
    for (int i = 0; i < 12; ++i) client.DownloadText(server.Url("/text"), [&](std::string t) { texts.push_back(t); });
    Deliver();
    EXPECT_EQ(texts.size(), 12u);
}

TEST_F(HttpClientTest, CallbacksQueuedAtShutdownAreDropped) {
    int calls = 0;
    client.DownloadText(server.Url("/text"), [&](std::string) { ++calls; });
    ASSERT_TRUE(client.WaitUntilIdle(30s));  // result already queued for the main thread
    client.Shutdown();
    runtime.Step(1.0f / 60.0f);
    EXPECT_EQ(calls, 0);

    client.DownloadText(server.Url("/text"), [&](std::string) { ++calls; });  // after shutdown: nothing
    EXPECT_TRUE(client.WaitUntilIdle(1s));
    runtime.Step(1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
    client.Shutdown();  // twice is fine
}

TEST_F(HttpClientTest, ShutdownCancelsTransfersInFlight) {
    int calls = 0;
    client.DownloadText(server.Url("/slow"), [&](std::string) { ++calls; });
    ASSERT_TRUE(server.WaitForSlowRequest());
    client.Shutdown();  // returns without the server answering
    server.Release();
    runtime.Step(1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.Entries().size(), 0u);  // cancelled, not failed
}

TEST(HttpClientShared, RuntimeRestartDropsTheSharedClientsResults) {
    TestServer server;
    int calls = 0;
    {
        Engine::Runtime first;
        Net::HttpClient::Shared().DownloadText(server.Url("/text"), [&](std::string) { ++calls; });
        ASSERT_TRUE(Net::HttpClient::Shared().WaitUntilIdle(30s));
    }
    Engine::Runtime second;
    second.Step(1.0f / 60.0f);
    EXPECT_EQ(calls, 0);

    // The next Shared() is a fresh client that works in the new runtime.
    Net::HttpClient::Shared().DownloadText(server.Url("/text"), [&](std::string) { ++calls; });
    ASSERT_TRUE(Net::HttpClient::Shared().WaitUntilIdle(30s));
    second.Step(1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
    Net::Shutdown();
}

// Limits small enough that each case ends within a second or two of the server's pace.
Net::HttpSettings TightSettings() {
    Net::HttpSettings s;
    s.connectTimeout = 2s;
    s.lowSpeedBytesPerSecond = 1000;
    s.lowSpeedTime = 1s;
    s.maxTextBytes = 1u << 20;
    s.maxDownloadBytes = 1u << 20;
    s.maxResponseBytes = 1u << 20;
    return s;
}

struct LimitCase {
    const char* name;
    const char* path;
    const char* reason;  // in the one failure line
};

class BrokenLimits : public HttpClientTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(BrokenLimits, FailTheDownloadWithOneLineAndTheGetWithItsError) {
    client.SetSettings(TightSettings());
    const std::string url = server.Url(GetParam().path);
    int calls = 0;
    std::optional<Net::Response> response;
    client.DownloadText(url, [&](std::string) { ++calls; });
    client.Get(url, {}, [&](Net::Response r) { response = std::move(r); });
    // Without the limit the stalled cases would run into this wait; the others into the size check.
    ASSERT_TRUE(client.WaitUntilIdle(15s)) << "the limit did not end the transfer";
    runtime.Step(1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u) << "the download logs, the Get only reports";
    EXPECT_NE(entries[0].message.find("Download failed: " + url), std::string::npos) << entries[0].message;
    EXPECT_NE(entries[0].message.find(GetParam().reason), std::string::npos) << entries[0].message;
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->Succeeded());
    EXPECT_NE(response->error.find(GetParam().reason), std::string::npos) << response->error;
    EXPECT_TRUE(response->body.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLimits,
    ::testing::Values(LimitCase{"Stall", "/stall", "too slow"},
                      LimitCase{"Trickle", "/trickle", "too slow"},
                      LimitCase{"DeclaredTooLong", "/declared-huge", "declared body of 1073741824 bytes is over the limit of 1048576"},
                      LimitCase{"UndeclaredTooLong", "/unsized", "body over the limit of 1048576 bytes"},
                      LimitCase{"GzipBomb", "/gzip-bomb", "body over the limit of 1048576 bytes"},
                      LimitCase{"OtherEncoding", "/brotli", "unsupported content encoding 'br'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, LimitsFollowTheKindOfDownloadAndGzipWithinThemDecodes) {
    Net::HttpSettings s = TightSettings();
    s.maxTextBytes = 4u << 20;  // texts may be larger than the rest
    client.SetSettings(s);
    std::optional<std::string> unsized, small;
    std::optional<Net::Response> response;
    client.DownloadText(server.Url("/unsized"), [&](std::string t) { unsized = std::move(t); });
    client.DownloadText(server.Url("/gzip-small"), [&](std::string t) { small = std::move(t); });
    client.Get(server.Url("/unsized"), {}, [&](Net::Response r) { response = std::move(r); });
    int reads = 0;
    client.Download<int>(
        server.Url("/unsized"), [&](std::span<const std::uint8_t>, std::string&) { return ++reads; }, [](int) {});
    Deliver();
    ASSERT_TRUE(unsized);
    EXPECT_EQ(unsized->size(), 2u << 20);
    ASSERT_TRUE(small);
    EXPECT_EQ(*small, std::string(1000, '\0'));
    ASSERT_TRUE(response);
    EXPECT_NE(response->error.find("over the limit of 1048576"), std::string::npos) << response->error;
    EXPECT_EQ(reads, 0) << "a body over the download limit reaches no reader";
    EXPECT_EQ(log.Count("body over the limit of 1048576 bytes"), 1u);
    EXPECT_EQ(client.Settings().maxTextBytes, 4u << 20);
}

// A loopback listener that never accepts, its queue already full: the kernel drops
// further connection attempts, so a connect neither succeeds nor is refused.
class UnansweredListener {
public:
    UnansweredListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 0);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        for (int& fd : fillers_) {
            fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            // The first filler must hold the one queue place before anyone else tries: on a busy
            // machine its handshake may still be under way when the client's arrives.
            if (&fd == &fillers_[0]) {
                pollfd established{fd, POLLOUT, 0};
                ::poll(&established, 1, 2000);
            }
        }
    }
    ~UnansweredListener() {
        for (int fd : fillers_) ::close(fd);
        ::close(listener_);
    }
    int Port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    int fillers_[3] = {-1, -1, -1};
};

TEST_F(HttpClientTest, ConnectTimesOutAfterTheSetting) {
    UnansweredListener listener;
    Net::HttpSettings s = TightSettings();
    s.connectTimeout = 200ms;
    s.lowSpeedTime = 30s;  // only the connect limit may end it
    client.SetSettings(s);
    int calls = 0;
    client.DownloadText("http://127.0.0.1:" + std::to_string(listener.Port()) + "/", [&](std::string) { ++calls; });
    ASSERT_TRUE(client.WaitUntilIdle(15s)) << "the connect limit did not end the transfer";
    runtime.Step(1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(log.Entries().size(), 1u);
    // libcurl words a connect timeout two ways, depending on where in the connect it struck:
    // "Failed to connect ... after 2xx ms: Timeout was reached" or "Connection timeout after 2xx ms".
    const std::string line = log.Entries()[0].message;
    EXPECT_TRUE(line.find("Timeout was reached") != std::string::npos ||
                line.find("Connection timeout after") != std::string::npos)
        << line;
}

// Requests from other threads may meet a shutdown at any point; none may touch the
// transfer machinery once it is gone.
TEST(HttpClientShutdown, RequestsRacingShutdownAreDroppedSafely) {
    Engine::Runtime runtime;
    const std::string url = "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/";
    for (int round = 0; round < 20; ++round) {
        Net::HttpClient client;
        std::atomic<bool> go{false};
        std::vector<std::thread> callers;
        for (int i = 0; i < 4; ++i)
            callers.emplace_back([&] {
                while (!go.load()) std::this_thread::yield();
                for (int n = 0; n < 50; ++n) client.Get(url, {}, [](Net::Response) {});
            });
        go.store(true);
        client.Shutdown();
        for (auto& t : callers) t.join();
    }
    runtime.Step(1.0f / 60.0f);
}

}  // namespace

// Texture downloads for the product framework: the network hands back the body, these decode it
// (on the network's worker) and hand a texture to the callback while its host lives.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Scene.h"
#include "Net/HttpClient.h"
#include "Render/Texture2D.h"
#include "core/RoutineRunner.h"
#include "core/TalvexUtils.h"

using namespace Talvex;
using namespace std::chrono_literals;

namespace {

// A 3 x 2 picture whose pixel (x, y) is (80x, 100y, 200, 255), as a PNG.
Render::Image Picture() {
    Render::Image image{3, 2, {}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.pixels.insert(image.pixels.end(), {std::uint8_t(80 * x), std::uint8_t(100 * y), 200, 255});
    return image;
}

// A loopback server with the picture and a body that is no picture.
class PictureServer {
public:
    PictureServer() {
        const auto png = Render::EncodePng(Picture());
        server_.Get("/picture.png", [png](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        server_.Get("/not-a-picture", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html></html>", "image/png");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        httplib::Client("127.0.0.1", port_).Get("/picture.png");  // the accept loop runs
    }
    ~PictureServer() {
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

class TextureDownloads : public ::testing::Test {
protected:
    // Lets the shared client finish what was asked, then runs the frame that delivers it.
    void Deliver() {
        ASSERT_TRUE(Net::HttpClient::Shared().WaitUntilIdle(30s)) << "transfers did not end";
        runtime.Step(1.0f / 60.0f);
    }

    PictureServer server;
    Engine::Runtime runtime;
};

struct Downloader {
    const char* name;
    void (*get)(const std::string& url, TextureCallback callback);
    Engine::Object* (*host)();  // whose end drops the callback
};

const Downloader Downloaders[] = {
    {"LoadTextureJpegFromURL", &TalvexUtils::LoadTextureJpegFromURL,
     [] { return static_cast<Engine::Object*>(Engine::FindGameObject("Configurator")); }},
    {"HttpImageDownloader", &HttpImageDownloader::GetImage,
     [] { return static_cast<Engine::Object*>(RoutineRunner::Instance()->GetGameObject()); }},
};

}  // namespace

TEST_F(TextureDownloads, APictureBecomesATextureAndWhatIsNoPictureIsOneLine) {
    Engine::CreateGameObject("Configurator");
    const Render::Image picture = Picture();
    for (const Downloader& d : Downloaders) {
        Engine::LogCapture log;
        std::unique_ptr<Render::Texture2D> texture;
        int calls = 0;
        d.get(server.Url("/picture.png"), [&](std::unique_ptr<Render::Texture2D> t) { texture = std::move(t); });
        d.get(server.Url("/not-a-picture"), [&](std::unique_ptr<Render::Texture2D>) { ++calls; });
        Deliver();
        ASSERT_TRUE(texture) << d.name;
        EXPECT_EQ(texture->Width(), 3) << d.name;
        EXPECT_EQ(texture->Height(), 2) << d.name;
        EXPECT_EQ(texture->Pixels(), picture.pixels) << d.name;
        EXPECT_EQ(calls, 0) << d.name;
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u) << d.name;
        EXPECT_EQ(log.Count("/not-a-picture: not a PNG or JPEG"), 1u) << d.name;
    }
}

// A host gone before the picture arrives takes the callback with it.
TEST_F(TextureDownloads, AHostGoneBeforeThePictureArrivesGetsNothing) {
    Engine::CreateGameObject("Configurator");
    for (const Downloader& d : Downloaders) {
        int calls = 0;
        d.get(server.Url("/picture.png"), [&](std::unique_ptr<Render::Texture2D>) { ++calls; });
        ASSERT_TRUE(Net::HttpClient::Shared().WaitUntilIdle(30s));
        Engine::DestroyImmediate(d.host());
        runtime.Step(1.0f / 60.0f);
        EXPECT_EQ(calls, 0) << d.name;
    }
}

TEST_F(TextureDownloads, WithoutTheConfiguratorObjectNothingStartsAndOneLineSaysWhy) {
    Engine::LogCapture log;
    int calls = 0;
    TalvexUtils::LoadTextureJpegFromURL(server.Url("/picture.png"), [&](std::unique_ptr<Render::Texture2D>) { ++calls; });
    Deliver();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.Count("not started: no \"Configurator\" object"), 1u);
}

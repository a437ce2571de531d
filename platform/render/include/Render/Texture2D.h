#pragma once
// A texture the system creates or receives (downloads, snapshots); it belongs
// to whoever holds it and is destroyed with that owner.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Object.h"
#include "Render/Image.h"

namespace Render {

class Texture2D : public Engine::Object {
public:
    // Transparent black.
    Texture2D(int width, int height, std::string name = {});
    // Takes the pixels of a decoded image; a buffer of the wrong size is cut or padded to fit.
    explicit Texture2D(Image image, std::string name = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    // RGBA8, rows top to bottom.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    std::vector<std::uint8_t>& Pixels() { return pixels_; }
    // (0, 0) is the top-left pixel; outside the texture reads transparent black.
    std::array<std::uint8_t, 4> GetPixel(int x, int y) const;
    void SetPixel(int x, int y, std::array<std::uint8_t, 4> rgba);

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace Render

/*
 * Reduces an RGBA image to a small palette and writes it as an indexed PNG in memory. Quantize
 * counts the distinct colours, and when there are too many it picks a palette by splitting boxes
 * of colours and then refining the result. Each distinct colour is matched to a palette entry
 * once, and pixels look that match up by binary search, which depends on the histogram staying
 * sorted by colour. EncodePalettePng runs Quantize first and hands the indices to libpng row by
 * row.
 */
#include "PalettePng.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include <png.h>

namespace Thumbnails {

namespace {

// Green weighs most and blue least, as the eye sees differences.
constexpr std::array<int, 3> Weight{2, 4, 3};

struct Entry {
    std::uint32_t rgb;  // 0xRRGGBB
    std::uint32_t count;
    // Channel 0 is red, 1 green, 2 blue: for 0x102030, channel 1 shifts by 8 and gives 0x20.
    int Channel(int c) const { return int((rgb >> (16 - 8 * c)) & 0xFF); }
};

// The boxes split the entry list into neighbouring half-open ranges without overlap, so sorting
// inside one leaves the others intact.
struct Box {
    std::size_t begin, end;  // range of entries
    double error = 0;        // weighted squared distance of its colours to their mean
    int axis = 0;            // channel with the widest weighted spread
};

std::array<double, 3> Mean(const std::vector<Entry>& entries, std::size_t begin, std::size_t end) {
    std::array<double, 3> sum{};
    double n = 0;
    for (std::size_t i = begin; i < end; ++i) {
        for (int c = 0; c < 3; ++c) sum[c] += double(entries[i].Channel(c)) * entries[i].count;
        n += entries[i].count;
    }
    // The floor of 1 keeps an empty range from dividing by zero; its mean is then black.
    for (auto& s : sum) s /= std::max(n, 1.0);
    return sum;
}

// The error is a sum over pixels, not an average, so a common colour range is split before a rare
// one of equal spread. Must be run again whenever a box's range changes.
void Measure(const std::vector<Entry>& entries, Box& box) {
    const auto mean = Mean(entries, box.begin, box.end);
    std::array<double, 3> spread{};
    for (std::size_t i = box.begin; i < box.end; ++i)
        for (int c = 0; c < 3; ++c) {
            const double d = entries[i].Channel(c) - mean[c];
            spread[c] += Weight[c] * d * d * entries[i].count;
        }
    box.error = spread[0] + spread[1] + spread[2];
    box.axis = int(std::max_element(spread.begin(), spread.end()) - spread.begin());
}

// The largest result is 9 * 255 * 255 = 585225, well within an int.
int Distance(const std::array<int, 3>& a, int r, int g, int b) {
    const int dr = a[0] - r, dg = a[1] - g, db = a[2] - b;
    return Weight[0] * dr * dr + Weight[1] * dg * dg + Weight[2] * db * db;
}

// On a tie the lowest index wins, so of two identical palette entries the later one receives no
// colours.
int Nearest(const std::vector<std::array<int, 3>>& palette, const Entry& e) {
    const int r = e.Channel(0), g = e.Channel(1), b = e.Channel(2);
    int best = 0, bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < int(palette.size()); ++i) {
        const int d = Distance(palette[i], r, g, b);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

std::vector<Entry> Histogram(const Render::Image& image) {
    std::vector<std::uint32_t> colours(std::size_t(image.width) * image.height);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint8_t* p = &image.pixels[i * 4];
        colours[i] = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
    // Sorting brings equal colours together for the run count below, and gives the ascending order
    // that Quantize's binary search needs.
    std::sort(colours.begin(), colours.end());
    std::vector<Entry> entries;
    for (std::uint32_t c : colours) {
        if (!entries.empty() && entries.back().rgb == c) ++entries.back().count;
        else entries.push_back({c, 1});
    }
    return entries;
}

// Median cut: the box with the largest error is split at the weighted median of its widest channel.
std::vector<std::array<int, 3>> MedianCut(std::vector<Entry> entries, int maxColours) {
    std::vector<Box> boxes{{0, entries.size()}};
    Measure(entries, boxes[0]);
    while (int(boxes.size()) < maxColours) {
        // A box with a single entry ranks below every box that can still be split, whatever its
        // error.
        auto it = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            const bool aSplits = a.end - a.begin > 1, bSplits = b.end - b.begin > 1;
            if (aSplits != bSplits) return bSplits;
            return a.error < b.error;
        });
        // If even the best candidate cannot be split, none can, and the palette ends up smaller
        // than maxColours.
        if (it->end - it->begin < 2 || it->error <= 0) break;
        Box box = *it;
        const int axis = box.axis;
        // Ties are broken by the full colour, which is unique per entry, so the order is fully
        // determined. This reordering is why the function works on its own copy of the entries.
        std::sort(entries.begin() + long(box.begin), entries.begin() + long(box.end), [axis](const Entry& a, const Entry& b) {
            return a.Channel(axis) != b.Channel(axis) ? a.Channel(axis) < b.Channel(axis) : a.rgb < b.rgb;
        });
        std::uint64_t total = 0, half = 0;
        for (std::size_t i = box.begin; i < box.end; ++i) total += entries[i].count;
        std::size_t cut = box.begin + 1;
        // Stopping one short of the end leaves at least one entry on each side. Counts 5, 1, 1
        // total 7: the first entry already gives 10 >= 7, so the cut follows it. Counts 1, 1, 6
        // never reach half, and the cut falls before the last entry.
        for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
            half += entries[i].count;
            cut = i + 1;
            if (half * 2 >= total) break;
        }
        Box low{box.begin, cut}, high{cut, box.end};
        Measure(entries, low);
        Measure(entries, high);
        *it = low;
        // Appending may reallocate the vector and invalidate `it`, so the low half has to be
        // stored first.
        boxes.push_back(high);
    }
    std::vector<std::array<int, 3>> palette;
    for (const Box& box : boxes) {
        const auto m = Mean(entries, box.begin, box.end);
        palette.push_back({int(m[0] + 0.5), int(m[1] + 0.5), int(m[2] + 0.5)});
    }
    return palette;
}

// Lloyd's rounds over the histogram: each colour goes to its nearest entry, each entry moves to
// the mean of its colours. An entry that loses every colour keeps its place.
void Refine(const std::vector<Entry>& entries, std::vector<std::array<int, 3>>& palette, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        // Per palette entry: three channel sums weighted by pixel count, then the pixel count
        // itself.
        std::vector<std::array<double, 4>> sums(palette.size());
        for (const Entry& e : entries) {
            auto& s = sums[std::size_t(Nearest(palette, e))];
            for (int c = 0; c < 3; ++c) s[c] += double(e.Channel(c)) * e.count;
            s[3] += e.count;
        }
        // Entries move only after every colour is assigned, so the whole round measures against
        // the same palette.
        for (std::size_t i = 0; i < palette.size(); ++i)
            if (sums[i][3] > 0)
                for (int c = 0; c < 3; ++c) palette[i][c] = int(sums[i][c] / sums[i][3] + 0.5);
    }
}

// The sign checks come first, so a negative size never reaches the unsigned product.
bool Valid(const Render::Image& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() == std::size_t(image.width) * std::size_t(image.height) * 4;
}

}  // namespace

Palette Quantize(const Render::Image& image, int maxColours) {
    Palette out;
    if (!Valid(image)) return out;
    maxColours = std::clamp(maxColours, 2, 256);
    const std::vector<Entry> entries = Histogram(image);
    std::vector<std::array<int, 3>> palette;
    // With few enough colours the palette is exact, and every colour later matches itself at
    // distance 0.
    if (int(entries.size()) <= maxColours) {
        for (const Entry& e : entries) palette.push_back({e.Channel(0), e.Channel(1), e.Channel(2)});
    } else {
        palette = MedianCut(entries, maxColours);
        Refine(entries, palette, 6);
    }

    // Each distinct colour's entry, then the entries ordered by use (ties by colour).
    std::vector<int> entryOf(entries.size());
    std::vector<std::uint64_t> uses(palette.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Matched afresh here because the last refining round moved the palette after its own
        // assignment.
        entryOf[i] = Nearest(palette, entries[i]);
        uses[std::size_t(entryOf[i])] += entries[i].count;
    }
    std::vector<int> order(palette.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    auto packed = [&](int i) { return (palette[i][0] << 16) | (palette[i][1] << 8) | palette[i][2]; };
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return uses[a] != uses[b] ? uses[a] > uses[b] : packed(a) < packed(b);
    });
    // The inverse of `order`: order {2, 0, 1} gives rank {1, 2, 0}, so old entry 2 is written as
    // index 0.
    std::vector<int> rank(palette.size());
    for (std::size_t r = 0; r < order.size(); ++r) rank[std::size_t(order[r])] = int(r);
    for (int i : order) {
        if (uses[std::size_t(i)] == 0) continue;  // unused entries are dropped, at the end of the order
        for (int c = 0; c < 3; ++c) out.colours.push_back(std::uint8_t(palette[std::size_t(i)][c]));
    }

    out.indices.resize(std::size_t(image.width) * image.height);
    for (std::size_t p = 0; p < out.indices.size(); ++p) {
        const std::uint8_t* px = &image.pixels[p * 4];
        const std::uint32_t rgb = (std::uint32_t(px[0]) << 16) | (std::uint32_t(px[1]) << 8) | px[2];
        // An exact match is always found, since the entries were built from these same pixels.
        const auto it = std::lower_bound(entries.begin(), entries.end(), rgb,
                                         [](const Entry& e, std::uint32_t v) { return e.rgb < v; });
        out.indices[p] = std::uint8_t(rank[std::size_t(entryOf[std::size_t(it - entries.begin())])]);
    }
    return out;
}

std::vector<std::uint8_t> EncodePalettePng(const Render::Image& image, int maxColours) {
    if (!Valid(image)) return {};
    const Palette palette = Quantize(image, maxColours);

    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this setjmp with a non-zero value, and the caller
    // then gets an empty result.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + length);
        },
        nullptr);
    // At a depth of 8 each index takes one byte even for a tiny palette, so the rows of `indices`
    // can be passed on unpacked.
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours(std::size_t(palette.Size()));
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = {palette.colours[i * 3], palette.colours[i * 3 + 1], palette.colours[i * 3 + 2]};
    png_set_PLTE(png, info, colours.data(), int(colours.size()));
    png_set_compression_level(png, 9);
    // Indexed rows compress best unfiltered.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    // Writes the header and palette, so everything set above has to be in place by now.
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, palette.indices.data() + std::size_t(y) * image.width);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace Thumbnails

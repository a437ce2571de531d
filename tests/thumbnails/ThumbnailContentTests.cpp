// The committed tiles as the configurator reads them: the real start-up on content/, and each
// paint, wheel design, trim and interior's thumbnail through KavraUtils and in the feature
// catalogue the panels read.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Kavra/Configurator.h"
#include "Kavra/Product.h"
#include "Render/Texture2D.h"
#include "Studio.h"
#include "core/KavraUtils.h"
#include "support/ModuleWorld.h"

namespace {

TEST(Thumbnails, EveryPaintWheelTrimAndInteriorOfTheSampleCarHasATileThatLoads) {
    Talvex::Testing::ModuleWorld world;
    ASSERT_TRUE(world.Start(Talvex::Testing::SampleDocument("nb-NO")));
    auto* configurator = Kavra::Configurator::Instance();
    ASSERT_TRUE(configurator && configurator->CurrentProduct());

    int checked = 0;
    for (const auto& set : configurator->CurrentProduct()->Table().FeatureSets) {
        if (!Thumbnails::SubjectOf(set.Code)) continue;
        SCOPED_TRACE(set.Code);
        std::set<std::vector<std::uint8_t>> distinct;
        for (const auto& feature : set.Features) {
            SCOPED_TRACE(feature.Code);
            EXPECT_EQ(feature.Thumbnail, "Images/Thumbnails/" + feature.Code + ".png");
            Render::Texture2D* thumbnail = nullptr;
            ASSERT_TRUE(Talvex::KavraUtils::TryGetFeatureTexture(feature.Code, thumbnail));
            ASSERT_NE(thumbnail, nullptr) << "the image is missing or does not decode";
            EXPECT_EQ(thumbnail->Name(), feature.Thumbnail);
            EXPECT_EQ(thumbnail->Width(), Thumbnails::TileSize);
            EXPECT_EQ(thumbnail->Height(), Thumbnails::TileSize);
            // Opaque: the tile's own backdrop, not the panel, is behind the subject.
            EXPECT_EQ(thumbnail->GetPixel(0, 0)[3], 255);
            EXPECT_EQ(thumbnail->GetPixel(Thumbnails::TileSize / 2, Thumbnails::TileSize / 2)[3], 255);
            // What the panels read: the catalogue's feature carries the same texture.
            Talvex::Configuration::FeatureInfos infos;
            ASSERT_TRUE(world.Configuration().TryGetFeatureInfos(feature.Code, infos));
            EXPECT_EQ(infos.thumbnail.Get(), thumbnail);
            // Each variant shows itself: no two tiles of a set are the same picture.
            EXPECT_TRUE(distinct.insert(thumbnail->Pixels()).second) << "the same picture as another " << set.Code;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 4 + 14 + 6 + 4) << "trims, paints, wheel designs and interiors of the catalogue";
}

// The tiles ship with the module: all of them together stay within a few hundred kilobytes.
TEST(Thumbnails, TheTilesTogetherStaySmall) {
    std::uintmax_t total = 0;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TALVEX_CONTENT_DIR) / "Images/Thumbnails")) {
        if (entry.path().extension() != ".png") continue;
        total += entry.file_size();
        ++files;
    }
    EXPECT_GE(files, 28);
    EXPECT_LE(total, 400u * 1024) << files << " tiles";
}

// Packages and accessories are not drawn from the car: their sets get no shot.
TEST(Thumbnails, OnlyThePaintWheelTrimAndInteriorSetsAreRendered) {
    EXPECT_EQ(Thumbnails::SubjectOf("color"), Thumbnails::Subject::Paint);
    EXPECT_EQ(Thumbnails::SubjectOf("wheels"), Thumbnails::Subject::Wheels);
    EXPECT_EQ(Thumbnails::SubjectOf("trim"), Thumbnails::Subject::Trim);
    EXPECT_EQ(Thumbnails::SubjectOf("interior"), Thumbnails::Subject::Interior);
    EXPECT_FALSE(Thumbnails::SubjectOf("packages"));
    EXPECT_FALSE(Thumbnails::SubjectOf("accessories"));
}

}  // namespace

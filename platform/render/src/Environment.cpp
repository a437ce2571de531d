// Image-based lighting and skybox: cmgen KTX files or a generated gradient.
#include "RenderSystemImpl.h"

#include <algorithm>

#include "EnvironmentMap.h"
#include "Engine/Files.h"
#include "Engine/Scene.h"
#include "Render/ReflectionProbe.h"

namespace Render {

namespace {
// The format image::ktx::createTexture makes the texture in.
fl::Texture::InternalFormat TextureFormat(const image::KtxInfo& info, bool srgb) {
    // Only 8-bit RGB and RGBA have an sRGB counterpart here; other formats pass through unchanged
    // even when sRGB is asked for.
    const auto format = image::ktx::toTextureFormat(info);
    using F = fl::Texture::InternalFormat;
    if (srgb && format == F::RGB8) return F::SRGB8;
    if (srgb && format == F::RGBA8) return F::SRGB8_A8;
    return format;
}
}  // namespace

// ---- environment ----

fl::Texture* RenderSystem::Impl::GradientCubemap(const glm::vec3& sky, const glm::vec3& ground) {
    // Fills each mip level by evaluating the same gradient at that level's resolution: sides 32,
    // 16, 8, 4, 2, 1, so six levels end exactly at one texel per face.
    constexpr int Size = 32, Levels = 6;
    auto* tex = fl::Texture::Builder()
                    .width(Size)
                    .height(Size)
                    .levels(Levels)
                    .sampler(fl::Texture::Sampler::SAMPLER_CUBEMAP)
                    .format(fl::Texture::InternalFormat::RGBA32F)
                    .build(*engine);
    for (int level = 0; level < Levels; ++level) {
        const int n = Size >> level;
        // On the heap because Filament may read the pixels after this function has returned.
        auto data = std::make_unique<std::vector<glm::vec4>>(std::size_t(n) * n * 6);
        for (int face = 0; face < 6; ++face)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    // Texel centres mapped to -1..1: at n = 32, x = 0 gives u = -0.96875.
                    const float u = 2.0f * (x + 0.5f) / n - 1.0f, v = 2.0f * (y + 0.5f) / n - 1.0f;
                    // Cube faces +X, -X, +Y, -Y, +Z, -Z in GL's orientation.
                    const glm::vec3 dirs[6] = {{1, -v, -u}, {-1, -v, u}, {u, 1, v}, {u, -1, -v}, {u, -v, 1}, {-u, -v, -1}};
                    // Height of the normalized direction: 1 straight up, 0 at the horizon, -1
                    // straight down.
                    const float up = glm::normalize(dirs[face]).y;
                    const glm::vec3 horizon = glm::mix(ground, sky, 0.5f);
                    // The sky colour is reached only at the zenith, the ground colour already at
                    // up = -0.25; the clamp keeps steeper directions from overshooting it.
                    const glm::vec3 c = up >= 0 ? glm::mix(horizon, sky, up) : glm::mix(horizon, ground, std::min(1.0f, -up * 4));
                    (*data)[(std::size_t(face) * n + y) * n + x] = glm::vec4(c, 1.0f);
                }
        // Six faces lie back to back in one buffer: at n = 32 a face is 32 * 32 * 16 = 16384
        // bytes.
        const std::size_t faceBytes = std::size_t(n) * n * sizeof(glm::vec4);
        // Ownership passes to the descriptor's callback, which gets this pointer once the upload
        // is done with it.
        auto* raw = data.release();
        fl::Texture::FaceOffsets offsets(faceBytes);
        tex->setImage(*engine, level,
                      fl::Texture::PixelBufferDescriptor(raw->data(), faceBytes * 6, fl::Texture::Format::RGBA,
                                                         fl::Texture::Type::FLOAT, Release<glm::vec4>, raw),
                      offsets);
    }
    return tex;
}

// Keeps the environment even while a probe is lighting the scene: SyncProbes scales probe
// intensities by it and returns to it when the last probe goes.
void RenderSystem::Impl::SetEnvironment(const Environment& env) {
    codeEnvironment = env;
    // A probe in the scene goes on lighting it; the code's environment is for when none is.
    if (probeId == 0) ApplyEnvironment(env);
}

// Picks the strongest usable probe. The comparison is strict, so of equal intensities the first
// one found wins.
void RenderSystem::Impl::SyncProbes() {
    ReflectionProbe* best = nullptr;
    for (ReflectionProbe* p : Engine::FindObjectsOfType<ReflectionProbe>(false))
        if (p->IsActiveAndEnabled() && !p->Ibl.empty() && (!best || p->Intensity > best->Intensity)) best = p;
    if (!best) {
        // An id of 0 means no probe is applied. Acting only on the change keeps the code's
        // environment from being rebuilt on every sync.
        if (probeId != 0) {
            probeId = 0;
            ApplyEnvironment(codeEnvironment);
        }
        return;
    }
    // The probe's value is a factor: 0.5 on a base of 30000 gives 15000. Negative values count as
    // 0.
    const float intensity = codeEnvironment.Intensity * std::max(best->Intensity, 0.0f);
    if (best->Id() == probeId && best->Ibl == probeIbl && best->ShowSkybox == probeSkybox) {
        if (ibl) ibl->setIntensity(intensity);  // a tween of the probe's intensity costs no reload
        return;
    }
    // Recorded before loading, so a map that fails is not read and warned about again on every
    // sync.
    probeId = best->Id();
    probeIbl = best->Ibl;
    probeSkybox = best->ShowSkybox;
    // The copy keeps the code's sky and ground colours, which shape the gradient if the probe's
    // map cannot be used.
    Environment env = codeEnvironment;
    env.IblKtx = runtime->ContentRoot() / best->Ibl;
    // Otherwise the code's own skybox file would appear behind a scene lit by the probe.
    env.SkyboxKtx.clear();
    env.ShowSkybox = best->ShowSkybox;
    env.Intensity = intensity;
    ApplyEnvironment(env);
}

// Rebuilds everything from scratch. The light and skybox are destroyed before the textures they
// refer to, and the pointers are cleared because the null tests below choose the fallbacks.
void RenderSystem::Impl::ApplyEnvironment(const Environment& env) {
    if (ibl) engine->destroy(ibl);
    if (skybox) engine->destroy(skybox);
    if (iblTexture) engine->destroy(iblTexture);
    if (skyTexture) engine->destroy(skyTexture);
    ibl = nullptr;
    skybox = nullptr;
    iblTexture = skyTexture = nullptr;
    // A map that is missing or damaged is one line, and the generated environment stands in.
    auto readKtx = [this](const std::filesystem::path& path, bool srgb) -> std::unique_ptr<image::KtxBundle> {
        std::vector<std::uint8_t> bytes;
        if (!Engine::ReadWholeFile(path, bytes) || bytes.empty()) {
            Engine::Log::Warning("Environment map '" + path.string() + "' is missing or not a KTX file; using a generated one");
            return nullptr;
        }
        // Must come before the bundle is built, since KtxBundle walks the bytes by the sizes
        // written in them.
        std::string why = Detail::CheckEnvironmentMap(bytes);
        std::unique_ptr<image::KtxBundle> ktx;
        if (why.empty()) {
            ktx = std::make_unique<image::KtxBundle>(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            if (!fl::Texture::isTextureFormatSupported(*engine, TextureFormat(ktx->getInfo(), srgb)))
                why = "its texture format is not supported here";
        }
        if (!why.empty()) {
            Engine::Log::Warning("Environment map '" + path.string() + "' is not a usable KTX cubemap (" + why +
                                 "); using a generated one");
            return nullptr;
        }
        return ktx;
    };
    if (!env.IblKtx.empty()) {
        if (auto ktx = readKtx(env.IblKtx, false)) {
            float3 sh[9];
            // The harmonics are read first because createTexture takes over the bundle and frees
            // it after the upload.
            if (ktx->getSphericalHarmonics(sh)) {
                iblTexture = image::ktx::createTexture(engine, ktx.release(), false);
                ibl = fl::IndirectLight::Builder().reflections(iblTexture).irradiance(3, sh).intensity(env.Intensity).build(*engine);
            } else {
                Engine::Log::Warning("Environment map '" + env.IblKtx.string() + "' has no spherical harmonics; using a generated one");
            }
        }
    }
    if (!ibl) {
        iblTexture = GradientCubemap(env.SkyColor, env.GroundColor);
        // Irradiance of the gradient: its mean, and along +Y two thirds of its half-difference
        // (the cosine lobe's share of a linear band).
        const glm::vec3 mean = (env.SkyColor + env.GroundColor) * 0.5f;
        // With default colours, red has mean (0.55 + 0.2) / 2 = 0.375 and slope 0.35 / 3, about
        // 0.117. The slope goes in sh[1], the band along Y; the remaining seven coefficients are
        // zero.
        const glm::vec3 slope = (env.SkyColor - env.GroundColor) * (0.5f * 2.0f / 3.0f);
        const float3 sh[9] = {{mean.r, mean.g, mean.b}, {slope.r, slope.g, slope.b}};
        ibl = fl::IndirectLight::Builder().reflections(iblTexture).irradiance(3, sh).intensity(env.Intensity).build(*engine);
    }
    scene->setIndirectLight(ibl);
    if (!env.SkyboxKtx.empty()) {
        if (auto ktx = readKtx(env.SkyboxKtx, true)) {
            skyTexture = image::ktx::createTexture(engine, ktx.release(), true);
            skybox = fl::Skybox::Builder().environment(skyTexture).build(*engine);
        }
    }
    // A skybox file that loaded takes precedence, whatever ShowSkybox says. Otherwise the
    // background shares the reflection texture, whether loaded or generated.
    if (!skybox && env.ShowSkybox) skybox = fl::Skybox::Builder().environment(iblTexture).build(*engine);
    // Null here leaves the scene without a skybox.
    scene->setSkybox(skybox);
}

}  // namespace Render

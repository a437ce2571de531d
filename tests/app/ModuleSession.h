#pragma once
// The module as a host starts it through the module entry, on the real content/, with its
// outbound messages recorded: a native app (mobile host, handheld device) or a desktop page.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CamRig/Brain.h"
#include "CamRig/PanTiltStage.h"
#include "CamRig/VirtualCamera.h"
#include "Engine/Runtime.h"
#include "app/TalvexModule.h"
#include "bridges/TalvexRecordingTransport.h"
#include "cameras/TalvexCameraManager.h"
#include "cameras/TalvexOrbitalCamera.h"
#include "core/TalvexBootstrap.h"
#include "support/ModuleWorld.h"
#include "views/TalvexViewManager.h"

namespace Talvex::Testing {

inline constexpr float Frame = 1.0f / 60;

class ModuleSession {
public:
    // `handheld`: the device the host reports; `mobileHost`: what its transport says (a native
    // app says mobile); `width` x `height`: the screen, in pixels.
    ModuleSession(bool handheld, bool mobileHost, int width = 1920, int height = 1080)
        : host(std::make_unique<Bridges::TalvexRecordingTransport>(mobileHost)) {
        module = App::TalvexModule::Start(TALVEX_CONTENT_DIR, handheld);
        if (module) module->SetScreenSize(width, height);
    }

    // The start-up on the sample document; true once it has completed.
    bool Start() {
        if (!module) return false;
        bool answered = false;
        for (int i = 0; i < 600 && !TalvexBootstrap::InitCompleted(); ++i) {
            if (!answered && host->Count(Bridges::TalvexOutbound::RequestData) > 0) {
                module->Send("TalvexBridge", "InitData", SampleDocument("nb-NO"));
                answered = true;
            }
            module->Step(Frame);
        }
        return TalvexBootstrap::InitCompleted();
    }
    // The start-up, then the main view with the splash gone.
    bool StartOnMainView() {
        if (!Start() || module->RequestView("view-main") != 1) return false;
        auto* views = Views::TalvexViewManager::Instance();
        for (int i = 0; i < 120 && (views->IsChangingView() || !views->CurrentView()); ++i) module->Step(Frame);
        Steps(150);
        return views->CurrentView() && views->CurrentView()->GetGameObject()->Name() == "view-main";
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) module->Step(Frame);
    }
    void Play(const std::string& kind, float a = 0, float b = 0, float c = 0) {
        ASSERT_EQ(module->PointerInput(kind, a, b, c), "") << kind;
    }
    Cameras::TalvexOrbitalCamera* Orbit() const {
        auto* brain = Cameras::TalvexCameraManager::ActiveCamera()->GetComponent<CamRig::Brain>();
        CamRig::VirtualCamera* live = brain ? brain->ActiveVirtualCamera() : nullptr;
        return live ? live->GetGameObject()->GetComponent<Cameras::TalvexOrbitalCamera>() : nullptr;
    }
    float Pan() const { return Orbit()->Camera()->PanTilt()->HorizontalAxis.Value; }

    // Before the module: its bridge's request for data may come in the first frame.
    std::unique_ptr<Bridges::TalvexRecordingTransport> host;
    std::unique_ptr<App::TalvexModule> module;
};

}  // namespace Talvex::Testing

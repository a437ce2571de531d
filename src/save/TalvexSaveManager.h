#pragma once
// The exchange format of saved configurations: sends the current configuration to the host after
// every change and applies a configuration the host sends back.
#include <string>
#include <string_view>

#include "Engine/Routine.h"
#include "configuration/TalvexConfigurationManager.h"
#include "Engine/Services.h"
#include "bridges/BridgeServices.h"
#include "core/TalvexManager.h"
#include "save/ConfigurationData.h"

namespace Talvex::Save {

class TalvexSaveManager : public TalvexManager<TalvexSaveManager>, public Bridges::IConfigurationRestorer {
public:
    // The features (in their enumeration order) with the current plate text and total price.
    std::string SerializeConfiguration(const Configuration::FeatureInfosSet& features) const;
    // Applies a saved configuration as a car the rules allow and that is complete (the
    // configuration manager's RestoreConfiguration). A text that is not a valid document, or one
    // without a "configuration" list, changes nothing and logs one line.
    void LoadConfiguration(std::string_view json) override;

    void OnConfigurationChanged(const Configuration::FeatureInfosSet& selected,
                                const Configuration::FeatureInfosSet& deselected);

    template <class V>
    void Visit(V& v) {
        TalvexManager<TalvexSaveManager>::Visit(v);
    }

protected:
    void SpawnInit() override { Engine::Services::Provide<Bridges::IConfigurationRestorer>(*this, *this); }
    Engine::Routine Init() override;
    void OnDestroy() override;

private:
    // `data` with its configuration list filled; adds the plate text and the total price.
    std::string Serialize(ConfigurationData&& data) const;

    bool _subscribed = false;
};

}  // namespace Talvex::Save

// An application object for tests that hand it a sound manager of their own, as init() would make one.
#pragma once

#include "platform/app/Application.h"
#include "platform/sound/SoundManager.h"

#include <memory>

class LendingApplication : public Application {
public:
    explicit LendingApplication(const std::string& instanceName = "QuarrytideTest")
        : Application(1, "Quarrytide", "1.1.0", instanceName, 50, 2000)
    {
    }
    void useSoundManager(std::unique_ptr<SoundManager> manager) { useServices(propertyManager.get(), std::move(manager)); }
};

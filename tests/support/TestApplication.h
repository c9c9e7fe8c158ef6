// The application object for tests that need one to exist (sprites, dialogs and scenes ask the current
// application for its screen size, property store, sound manager or input manager) without running the
// game's start-up. What a test needs beyond a bare application it asks for through the options.
#pragma once

#include "platform/app/Application.h"
#include "platform/sound/SoundManager.h"
#include "resources/properties/PropertyManager.h"
#include "runtime/Ref.h"

#include <memory>
#include <string>

namespace testsupport {

struct AppOptions {
    std::string name = "Quarrytide Test";
    std::string instanceName = "Quarrytide Test";
    unsigned frameRate = 50;
    // A property store to read, held with a count of the application's own.
    PropertyManager* store = nullptr;
    // Property entries (XML elements) parsed into a store of the application's own, when none is lent.
    std::string properties;
    // A sound manager of its own, made as the game makes one.
    bool sound = false;
    bool inputManager = false;
    // Scene switches are noted in `requested` and never made, so a test sees which scene a step asks for.
    bool holdSwitches = false;

    AppOptions& called(const std::string& app, const std::string& instance)
    {
        name = app;
        instanceName = instance;
        return *this;
    }
    AppOptions& lending(PropertyManager* lent)
    {
        store = lent;
        return *this;
    }
    AppOptions& parsing(const std::string& document)
    {
        properties = document;
        return *this;
    }
    AppOptions& withSound()
    {
        sound = true;
        return *this;
    }
    AppOptions& withInput()
    {
        inputManager = true;
        return *this;
    }
    AppOptions& holdingSwitches()
    {
        holdSwitches = true;
        return *this;
    }
};

class TestApplication : public Application {
public:
    explicit TestApplication(const AppOptions& options = AppOptions())
        : Application(1, options.name, "1.1.0", options.instanceName, options.frameRate, 2000),
          holdSwitches(options.holdSwitches)
    {
        PropertyManager* store = options.store;
        Ref<PropertyManager> own;
        if (!store && !options.properties.empty()) {
            own = makeRef<PropertyManager>(nullptr);
            store = own.get();
            store->parse(propertyDocument(options.properties).c_str());
        }
        useServices(store, options.sound ? std::make_unique<SoundManager>(0, 44100, 32) : nullptr);
        if (options.inputManager)
            createInputManager();
    }

    // A whole property document around the entries.
    static std::string propertyDocument(const std::string& entries)
    {
        return std::string("<?xml version=\"1.0\"?>\n<Properties xsi:noNamespaceSchemaLocation=\"") +
               PropertyManager::kSchemaLocation +
               "\" version=\"1.0\" language=\"en\" country=\"US\" lookandfeel=\"NORMAL\">\n" + entries +
               "\n</Properties>\n";
    }

    // Hands the application a sound manager after it was made (a catalogue test adds one to a fixture).
    void useSoundManager(std::unique_ptr<SoundManager> manager)
    {
        useServices(propertyManager.get(), std::move(manager));
    }
    // The scene a switch left waiting for the end of the frame.
    Scene* pending() const { return pendingScene.get(); }
    // Lets the queued events go, so that a check sees only the events that follow.
    void dropEvents() { eventQueue.clear(); }

    void setPendingScene(Scene* scene) override
    {
        if (holdSwitches)
            requested = scene;
        else
            Application::setPendingScene(scene);
    }
    int onExit() override
    {
        ++exits;
        return 0;
    }

    // The last switch asked for while switches are held; not counted.
    Scene* requested = nullptr;
    int exits = 0;

private:
    const bool holdSwitches;
};

} // namespace testsupport

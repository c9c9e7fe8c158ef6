// The configuration holds every player and highscore. One that is read but damaged (a flipped bit, a
// file of zeros, a size no configuration reaches) is kept aside under its damaged name and told once,
// and the game starts as on a first run; a FIFO in its place is told and left like a file the player may
// not open, without the game ever waiting on it.
#include "frontend/app/FileMessages.h"
#include "frontend/app/GameApp.h"
#include "frontend/app/GameFieldServices.h"
#include "compat/win32/path.h"
#include "compat/win32/system/notify/messagebox.h"
#include "resources/layout/LayoutDocument.h"
#include "resources/properties/PropertyManager.h"
#include "runtime/properties/Properties.h"
#include "runtime/streams/DataWriterFacade.h"
#include "runtime/streams/PlayerFile.h"
#include "support/FifoInPlace.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const char* const kProperties = R"xml(<String id="STRING_ERROR_READING_XML_HEADER">Read failed</String>
<String id="STRING_ERROR_WRITING_XML_HEADER">Write failed</String>
<String id="STRING_ERROR_READING_CONFIG_TEXT">Players unreadable at %s.</String>
<String id="STRING_ERROR_DAMAGED_CONFIG_TEXT">Players damaged, kept as %s.</String>
<String id="STRING_ERROR_WRITING_CONFIG_TEXT">Players not saved to %s.</String>
)xml";

class DamagedConfig : public testing::Test {
protected:
    void SetUp() override
    {
        previousDataHome = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
        std::filesystem::create_directories(dir.path() / "quarrytide");
        store = new PropertyManager(nullptr);
        store->addRef();
        store->parse((std::string("<?xml version=\"1.0\"?>\n<Properties xsi:noNamespaceSchemaLocation=\"") +
                      PropertyManager::kSchemaLocation +
                      "\" version=\"1.0\" language=\"en\" country=\"US\" lookandfeel=\"NORMAL\">\n" + kProperties +
                      "</Properties>\n")
                         .c_str());
        LayoutDocument::setPropertyStore(store);
        installFileMessages();
        GameFieldServices::instance().install();
        compat::testing::takeShownMessageBoxes();
        config = compat::hostPath(GameApp::configPath());
    }
    void TearDown() override
    {
        GameFieldServices::instance().uninstall();
        uninstallFileMessages();
        LayoutDocument::setPropertyStore(nullptr);
        store->release();
        GameApp::deleteConfig();
        if (previousDataHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", previousDataHome.c_str(), 1);
    }

    // A configuration as the game writes it, with one player who holds the highscores.
    std::string writtenConfig()
    {
        Properties kept;
        kept.setString("cfgversion", "1.1.0");
        kept.setString("currentplayer", "Anna");
        kept.defineChild("players");
        kept.getChild("players")->defineChild("Anna");
        DataWriterFacade writer(1);
        writer.open(config);
        kept.write(writer);
        writer.close();
        return testsupport::readFile(config);
    }
    void startAsOnAFirstRun()
    {
        GameApp::setConfig(new Properties());
        GameApp::loadConfig();
        EXPECT_EQ(GameApp::getConfig().getInt("firstplay"), 1);
        EXPECT_EQ(GameApp::getCurrentPlayer(), "");
    }

    testsupport::TempDir dir;
    std::string previousDataHome;
    PropertyManager* store = nullptr;
    std::string config;
};

TEST_F(DamagedConfig, ADamagedConfigurationIsKeptAsideAndTold)
{
    const std::string good = writtenConfig();
    std::string flipped = good;
    const std::size_t version = flipped.find("1.1.0");
    ASSERT_NE(version, std::string::npos);
    flipped[version + 4] ^= 1; // "1.1.0" becomes "1.1.1"
    const struct {
        const char* what;
        std::string bytes;
        std::uint64_t size; // grown to this size with zeros, without writing them
    } cases[] = {
        {"a flipped bit in its version", flipped, 0},
        {"a file of zeros", std::string(4096, '\0'), 0},
        {"a gigabyte of zeros", "", std::uint64_t{1} << 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeFile(config, c.bytes);
        if (c.size > 0) {
            ASSERT_EQ(::truncate(config.c_str(), static_cast<off_t>(c.size)), 0);
        }
        const std::uint64_t size = std::filesystem::file_size(config);
        const std::string damaged = damagedName(config);
        std::filesystem::remove(damaged);

        startAsOnAFirstRun();
        auto boxes = compat::testing::takeShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Read failed");
        EXPECT_EQ(boxes[0].text, "Players damaged, kept as " + damaged + ".");
        EXPECT_FALSE(std::filesystem::exists(config));
        ASSERT_TRUE(std::filesystem::exists(damaged));
        EXPECT_EQ(std::filesystem::file_size(damaged), size);
        if (c.size == 0) {
            EXPECT_EQ(testsupport::readFile(damaged), c.bytes);
        }

        // The new first player is saved as usual, beside the damaged file, and nothing more is told.
        GameApp::selectPlayer("Bert");
        EXPECT_TRUE(GameApp::saveConfig());
        EXPECT_TRUE(compat::testing::takeShownMessageBoxes().empty());
        EXPECT_TRUE(std::filesystem::exists(config));
        EXPECT_EQ(std::filesystem::file_size(damaged), size);
    }
}

TEST_F(DamagedConfig, AFifoInItsPlaceIsToldAndLeftWithoutWaiting)
{
    ASSERT_TRUE(testsupport::makeFifo(config));
    const bool ended = testsupport::endsWithoutWaiting({config}, [&] {
        startAsOnAFirstRun();
        GameApp::selectPlayer("Bert");
        EXPECT_FALSE(GameApp::saveConfig());
    });
    ASSERT_TRUE(ended) << "a FIFO held the game";
    showWaitingFileMessages(); // told from the bounded thread, shown at the game's next frame
    const auto boxes = compat::testing::takeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Players unreadable at " + config + ".");
    EXPECT_EQ(boxes[1].text, "Players not saved to " + config + ".");
    EXPECT_TRUE(std::filesystem::is_fifo(config));
    EXPECT_FALSE(std::filesystem::exists(damagedName(config)));
}

} // namespace

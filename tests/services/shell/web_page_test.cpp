#include "services/shell/WebPage.h"

#include "support/TempDir.h"
#include "support/desktop/DesktopOpener.h"

#include "compat/win32/system/notify/messagebox.h"
#include "resources/layout/LayoutDocument.h"

#include <gtest/gtest.h>

namespace {

// Without a desktop opener the player is told once, in a box that names the address as it is (its
// '%' signs too); with one, the page opens and nothing is said.
TEST(WebPage, ABrowserThatCannotBeOpenedIsToldOnceNamingTheAddress)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("lang.xml"), R"xml(<Layout>
  <String id="STRING_ERROR_NO_BROWSER_TEXT">No web browser could be opened for %s.</String>
</Layout>)xml");
    ASSERT_TRUE(LayoutDocument::loadFile(LayoutDocument::kLanguage, dir.file("lang.xml")));
    const std::string address = "http://scores.quarrytide.example/list?name=ann%26lee%s";
    compat::testing::takeShownMessageBoxes();
    {
        testsupport::DesktopOpenerOnPath none(false);
        EXPECT_FALSE(services::openWebPage(address));
    }
    const auto boxes = compat::testing::takeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("No web browser could be opened for " + address + "."), std::string::npos)
        << boxes[0].text;

    testsupport::DesktopOpenerOnPath opener(true);
    EXPECT_TRUE(services::openWebPage(address));
    EXPECT_TRUE(opener.ran());
    EXPECT_TRUE(compat::testing::takeShownMessageBoxes().empty());
    LayoutDocument::unloadAll();
}

} // namespace

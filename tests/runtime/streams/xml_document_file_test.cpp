#include "runtime/scramble/ScrambleTable.h"
#include "runtime/streams/AtomicFile.h"
#include "runtime/streams/PlayerFile.h"
#include "runtime/streams/XMLDocumentFile.h"

#include "support/TempDir.h"
#include "support/files/FifoInPlace.h"
#include "support/files/Unprivileged.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

struct Message {
    std::string text;
    std::string caption;
};
std::vector<Message> messages;

void recordMessage(const std::string& text, const char* captionId)
{
    messages.push_back({text, captionId});
}

class XMLDocumentFile : public testing::Test {
protected:
    void SetUp() override
    {
        messages.clear();
        setXMLMessageHandler(recordMessage);
    }
    void TearDown() override { setXMLMessageHandler(nullptr); }

    static std::string scrambled(std::string text)
    {
        scrambleBuffer(reinterpret_cast<unsigned char*>(text.data()), text.size());
        return text;
    }

    static std::string rootValue(TiXmlDocument& document)
    {
        TiXmlElement* root = document.RootElement();
        return root && root->Attribute("v") ? root->Attribute("v") : "";
    }

    testsupport::TempDir dir{true};
};

std::string fileNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const auto& name : names)
        joined += name + " ";
    return joined;
}

} // namespace

TEST_F(XMLDocumentFile, SaveWritesOnlyTheScrambledFormAndLoadReadsItBack)
{
    writeFile("save.xml", "<game v=\"plain\"/>");
    TiXmlDocument document;
    document.Parse("<game v=\"saved\"><level n=\"3\">gold</level></game>");
    ASSERT_TRUE(saveXMLDocument(document, "save.xml", "Error writing: %s"));
    EXPECT_EQ(fileNames(dir.path()), "save.xml.! ");

    std::string stored = readFile("save.xml.!");
    EXPECT_EQ(stored.find("saved"), std::string::npos);
    EXPECT_NE(scrambled(stored).find("<level n=\"3\">gold</level>"), std::string::npos);

    TiXmlDocument loaded;
    ASSERT_TRUE(loadXMLDocument(loaded, "save.xml", "Error reading: %s", true));
    EXPECT_FALSE(loaded.Error());
    EXPECT_EQ(rootValue(loaded), "saved");
    EXPECT_STREQ(loaded.RootElement()->FirstChildElement("level")->GetText(), "gold");
    EXPECT_TRUE(messages.empty());
}

TEST_F(XMLDocumentFile, LoadPrefersTheScrambledFileThenThePlainOne)
{
    std::filesystem::create_directory("layouts");
    writeFile("layouts/base.xml", "<root v=\"plain\"/>");
    TiXmlDocument document;
    ASSERT_TRUE(loadXMLDocument(document, "layouts\\base.xml", "%s", true));
    EXPECT_EQ(rootValue(document), "plain");

    writeFile("layouts/base.xml.!", scrambled("<root v=\"scrambled\"/>"));
    ASSERT_TRUE(loadXMLDocument(document, "layouts\\base.xml", "%s", true));
    EXPECT_EQ(rootValue(document), "scrambled");
    EXPECT_EQ(document.RootElement()->NextSiblingElement(), nullptr); // replaced, not appended
}

TEST_F(XMLDocumentFile, MissingFilesReportTheFormattedMessage)
{
    TiXmlDocument document;
    EXPECT_FALSE(loadXMLDocument(document, "missing.xml", "Error reading main XML file: %s (100%)", false));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(loadXMLDocument(document, "missing.xml", "Error reading main XML file: %s (100%)", true));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Error reading main XML file: missing.xml (100%)");
    EXPECT_EQ(messages[0].caption, "STRING_ERROR_READING_XML_HEADER");
}

TEST_F(XMLDocumentFile, DamagedFilesLoadAsParseErrors)
{
    std::string whole = scrambled("<game v=\"1\"><level>gold</level></game>");
    writeFile("cut.xml.!", whole.substr(0, whole.size() / 2));
    // A plain document stored under the scrambled name turns into noise.
    writeFile("plain.xml.!", "<game v=\"1\"/>");
    for (const char* name : {"cut.xml", "plain.xml"}) {
        TiXmlDocument document;
        EXPECT_TRUE(loadXMLDocument(document, name, "%s", true)) << name;
        EXPECT_TRUE(document.Error()) << name;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(XMLDocumentFile, ParsesBytesThatCarryNoTerminator)
{
    // Exactly the document's bytes on the heap: a parser reading on to a 0 byte would overrun them.
    const std::string text = "<a v=\"x\"/>";
    std::vector<unsigned char> bytes(text.begin(), text.end());
    TiXmlDocument document;
    parseXMLBytes(document, bytes.data(), bytes.size(), false);
    EXPECT_EQ(rootValue(document), "x");
}

TEST_F(XMLDocumentFile, RefusesNestingDeepEnoughToExhaustTheStack)
{
    auto nested = [](int depth, const std::string& inner) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a x='>' y=\"/>\"><!-- <b> --><![CDATA[<c>]]>";
        text += inner;
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    TiXmlDocument document;
    std::string deep = nested(200000, "");
    parseXMLBytes(document, reinterpret_cast<const unsigned char*>(deep.data()), deep.size(), false);
    EXPECT_TRUE(document.Error());

    std::string fine = nested(900, "<leaf v=\"x\"/>");
    parseXMLBytes(document, reinterpret_cast<const unsigned char*>(fine.data()), fine.size(), false);
    EXPECT_FALSE(document.Error()) << document.ErrorDesc();
}

TEST_F(XMLDocumentFile, FailedSaveKeepsThePreviousFilesAndReportsFailure)
{
    writeFile("stats.xml.!", "previous");
    writeFile("stats.xml", "plain");
    TiXmlDocument document;
    document.Parse(("<stats v=\"" + std::string(4000, 'x') + "\"/>").c_str());

    // The disk "fills up" after 100 bytes of the new file.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 100;
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    bool saved = saveXMLDocument(document, "stats.xml", "Error writing statistics: %s");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile("stats.xml.!"), "previous");
    EXPECT_EQ(readFile("stats.xml"), "plain");
    EXPECT_EQ(fileNames(dir.path()), "stats.xml stats.xml.! ");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Error writing statistics: stats.xml.!");
    EXPECT_EQ(messages[0].caption, "STRING_ERROR_WRITING_XML_HEADER");
}

TEST_F(XMLDocumentFile, SaveIntoAMissingFolderFails)
{
    TiXmlDocument document;
    document.Parse("<a/>");
    EXPECT_FALSE(saveXMLDocument(document, "nowhere\\a.xml", "%s"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(writeFileAtomically("nowhere/b", "x", 1));
}

// A damaged document is moved aside under its own name with ".damaged" added, beside an earlier one
// (".damaged.2"), so nothing the player had is deleted and the next load finds no document; a folder in
// its place stays.
TEST_F(XMLDocumentFile, ADamagedDocumentIsKeptAsideUnderItsOwnName)
{
    writeFile("game.sav.!", "cut in the midd");
    writeFile("game.sav.!.damaged", "an earlier damage");
    writeFile("game.sav", "<plain");
    EXPECT_TRUE(keepDamagedXMLDocument("game.sav"));
    EXPECT_EQ(fileNames(dir.path()), "game.sav.!.damaged game.sav.!.damaged.2 game.sav.damaged ");
    EXPECT_EQ(readFile("game.sav.!.damaged"), "an earlier damage");
    EXPECT_EQ(readFile("game.sav.!.damaged.2"), "cut in the midd");
    EXPECT_EQ(readFile("game.sav.damaged"), "<plain");
    EXPECT_FALSE(keepDamagedXMLDocument("game.sav")) << "nothing is left to keep";

    std::filesystem::create_directory("folder.sav.!");
    EXPECT_FALSE(keepDamagedXMLDocument("folder.sav"));
    EXPECT_TRUE(std::filesystem::is_directory("folder.sav.!"));
    EXPECT_TRUE(messages.empty());
}

// A stored form that is there but cannot be read (no read permission, or another user's file) holds what
// the player had: loading it is told, and it is neither written over, deleted nor moved aside. Run as an
// unprivileged user, for whom the permissions hold.
TEST_F(XMLDocumentFile, AStoredFormThatCannotBeReadIsNeitherWrittenOverNorDeleted)
{
    struct Case {
        const char* name;
        const char* unreadable; // the stored form that cannot be read
        testsupport::Closed closed;
    };
    const Case cases[] = {
        {"scrambled form of mode 000", "game.sav.!", testsupport::Closed::ModeNone},
        {"plain form of mode 000", "game.sav", testsupport::Closed::ModeNone},
        {"scrambled form of another user", "game.sav.!", testsupport::Closed::AnotherOwner},
    };
    const std::string kept = scrambled("<Root><SaveGame score=\"7\"/></Root>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!testsupport::canClose(c.closed))
            continue;
        std::filesystem::remove_all("case");
        std::filesystem::create_directory("case");
        const std::string unreadable = std::string("case/") + c.unreadable;
        writeFile(unreadable, kept);
        // The working folder and all in it are the user's; then the one file is taken away.
        testsupport::giveToCaseUser(dir.path());
        testsupport::closeToCaseUser(unreadable, c.closed);
        auto asUser = [&] {
            ASSERT_TRUE(xmlDocumentUnreadable("case/game.sav"));
            TiXmlDocument document;
            document.Parse("<Root><SaveGame score=\"1\"/></Root>");
            EXPECT_FALSE(saveXMLDocument(document, "case/game.sav", "Not saved: %s"));
            EXPECT_FALSE(removeXMLDocument("case/game.sav"));
            EXPECT_FALSE(keepDamagedXMLDocument("case/game.sav"));
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, std::string("Not saved: case/") + c.unreadable) << "the file refused";
            EXPECT_EQ(messages[0].caption, "STRING_ERROR_WRITING_XML_HEADER");
            EXPECT_EQ(fileNames("case"), std::string(c.unreadable) + " ");
        };
        RUN_UNPRIVILEGED(asUser);
        EXPECT_EQ(readFile(unreadable), kept);
        EXPECT_EQ(fileNames("case"), std::string(c.unreadable) + " ");
    }
}

// A message names the file the game really reads or writes, with "/" only: the stored, scrambled form
// of a document wherever it exists or is being written, the plain name where only that one is there.
TEST_F(XMLDocumentFile, MessagesNameTheFileReallyReadOrWritten)
{
    std::filesystem::create_directories("games/slot");
    writeFile("games/slot/damaged.sav.!", scrambled("<Root"));
    writeFile("games/slot/plain.xml", "<Root");
    std::filesystem::create_directory("games/slot/blocked.sav.!"); // a folder where the file belongs
    TiXmlDocument document;
    document.Parse("<a/>");

    EXPECT_FALSE(saveXMLDocument(document, "games\\slot\\blocked.sav", "%s"));
    EXPECT_FALSE(loadXMLDocument(document, "games\\slot\\blocked.sav", "%s", true));
    EXPECT_FALSE(loadXMLDocument(document, "games\\slot\\missing.xml", "%s", true));
    for (const char* path : {"games\\slot\\damaged.sav", "games\\slot\\plain.xml"}) {
        ASSERT_TRUE(loadXMLDocument(document, path, "%s", true));
        ASSERT_TRUE(document.Error());
        reportXMLMessage("%s", path, "STRING_ERROR_READING_XML_HEADER");
    }

    std::vector<std::string> shown;
    for (const Message& message : messages)
        shown.push_back(message.text);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"games/slot/blocked.sav.!", "games/slot/blocked.sav.!",
                                        "games/slot/missing.xml", "games/slot/damaged.sav.!", "games/slot/plain.xml"}));
}

// Only a regular file is read as a player's document. A FIFO in its place is met without waiting: the
// load is told, and the FIFO is treated as a file the player may not open (never written over, moved or
// removed). A document larger than any the game writes is refused from its size, told, and can be kept
// aside; a sparse file stands in for the gigabyte a damaged disk could leave.
TEST_F(XMLDocumentFile, AFifoOrAnOversizedPlayerDocumentIsToldWithoutWaitingOrReadingIt)
{
    ASSERT_TRUE(testsupport::makeFifo("game.sav.!"));
    const bool ended = testsupport::endsWithoutWaiting({"game.sav.!"}, [] {
        TiXmlDocument document;
        EXPECT_FALSE(loadPlayerXMLDocument(document, "game.sav", "Not read: %s"));
        EXPECT_TRUE(xmlDocumentUnreadable("game.sav"));
        document.Parse("<Root><SaveGame score=\"1\"/></Root>");
        EXPECT_FALSE(saveXMLDocument(document, "game.sav", "Not saved: %s"));
        EXPECT_FALSE(keepDamagedXMLDocument("game.sav"));
        EXPECT_FALSE(removeXMLDocument("game.sav"));
    });
    ASSERT_TRUE(ended) << "a FIFO held the game";
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Not read: game.sav.!");
    EXPECT_EQ(messages[1].text, "Not saved: game.sav.!");
    EXPECT_EQ(fileNames(dir.path()), "game.sav.! ");
    std::filesystem::remove("game.sav.!");
    messages.clear();

    // At the limit a document is still read; one byte more and it is damaged.
    const std::uint64_t sizes[] = {kPlayerFileLimit, kPlayerFileLimit + 1, std::uint64_t{1} << 30};
    for (std::uint64_t size : sizes) {
        SCOPED_TRACE(size);
        writeFile("big.sav.!", "");
        ASSERT_EQ(::truncate("big.sav.!", static_cast<off_t>(size)), 0);
        EXPECT_EQ(playerFileOversized("big.sav.!"), size > kPlayerFileLimit);
    }
    TiXmlDocument document;
    EXPECT_FALSE(loadPlayerXMLDocument(document, "big.sav", "Not read: %s"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Not read: big.sav.!");
    EXPECT_TRUE(keepDamagedXMLDocument("big.sav"));
    EXPECT_EQ(std::filesystem::file_size("big.sav.!.damaged"), std::uint64_t{1} << 30);
}

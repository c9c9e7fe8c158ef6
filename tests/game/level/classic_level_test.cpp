// The classic level: reading its definitions, levels past the last one, and the blocks its generator
// makes with a seeded Random. Expected blocks are worked out with a second generator of the same seed
// following the drawing rules step by step.
#include "LevelTestSupport.h"

#include "game/level/BlockDesc.h"
#include "game/stats/StatsManager.h"
#include "runtime/ObjectFactory.h"
#include "runtime/Random.h"
#include "toolkit/sprite/XmlCreation.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

using leveltest::LevelFixture;

namespace {

// Every test starts from the same program-wide values: a tool gold limit of 100, treasure unlock
// amounts 0 to 6, and no distinct treasures owned. A value one test changes is set back before the
// next test runs.
class ClassicLevelTest : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        // No test here makes anywhere near 100 golds, so specials stay in the bag unless a test
        // lowers the limit, as the gold limit test does with 0.
        setMaxGoldForTools(100);
        // StatsManager is reached through instance(), so a count set by the unlock test would
        // otherwise still stand in the tests after it.
        StatsManager::instance().distinctOwned = 0;
    }

    void setMaxGoldForTools(int n)
    {
        // Both values go into one layout document. The unlock vector is what the rainbow and tnt
        // test relies on when it compares owning 3, 4 and 6 distinct treasures.
        loadLayout("<Layout><Integer id=\"INT_LEVEL_MAX_GOLD_NEW_TOOL\">" + std::to_string(n) +
                   "</Integer><IntegerVector id=\"VECTOR_TREASURE_UNLOCK_AMOUNT\"><Item>0</Item><Item>1</Item>"
                   "<Item>2</Item><Item>3</Item><Item>4</Item><Item>5</Item><Item>6</Item></IntegerVector></Layout>");
    }

    // Seeds the program-wide generator and gives a twin that draws the numbers the level will draw.
    static Random seededTwin(std::int64_t seed)
    {
        // The twin matches the level only while it is asked for the same bounds in the same order.
        // That is why each test replays the level's rules step by step, refusals and redraws
        // included.
        Random::global().setSeed(seed);
        Random twin;
        twin.setSeed(seed);
        return twin;
    }

    // A level whose definition holds `levels` copies of the level element, started at `number`.
    ClassicLevel* started(const std::string& root, const std::string& levelElement, int levels, int number)
    {
        // With levels 1 and number 2 the level runs past its last definition and grows. With
        // levels 2 and number 2 it reads the second copy unchanged.
        std::string xml = "<classiclevel " + root + ">";
        for (int i = 0; i < levels; ++i)
            xml += levelElement;
        ClassicLevel* level = levelFromXml(xml + "</classiclevel>");
        // The number must be set before startLevel, which reads the definition for it and resets
        // the per-level counters such as the gold chance and the block counter.
        level->setLevelNumber(number);
        level->startLevel();
        return level;
    }

    // Made and released at once: the kind only.
    static int kindOf(const Ref<Block>& block)
    {
        // Colours land in 0 to 4 and every other type in 100 plus its type, so a colour index and
        // a type number never collide in one vector. The Ref is dropped when the caller's
        // expression ends, leaving only this number.
        return block->getType() == BlockTypeColour ? block->getColour() : 100 + block->getType();
    }
};

// Kinds in the form kindOf reports them, so made and expected vectors compare directly.
constexpr int kColour0 = 0;
constexpr int kHammer = 100 + BlockTypeHammer;
constexpr int kBlocker = 100 + BlockTypeBlocker;
constexpr int kGold = 100 + BlockTypeGold;

TEST_F(ClassicLevelTest, FirstLevelStartRowsHoldOnlyColourBlocksThenToolsMayCome)
{
    // Bag: colour 0, colour 1, hammer. The hammer is refused in the start rows and drawn again.
    ClassicLevel* level = started("width='4' height='6' blockwidth='16' blockheight='16' nrofinitlines='2'",
                                  "<level nroflines='100' color1ratio='1' color2ratio='1' hammerratio='1'/>", 1, 1);
    // The twin is seeded after started() has run, so any draw made while the level starts is not
    // part of its sequence.
    Random twin = seededTwin(7);

    level->createInitialLines();
    // Six rows with two start lines: the four upper rows stay empty and only the two bottom rows
    // are filled.
    std::string expected = "....\n....\n....\n....\n";
    // Eight cells, width 4 times 2 start lines, drawn in the order the text reads: row 4 left to
    // right, then row 5. Each refused draw of index 2 still uses up a number from the generator.
    for (int cell = 0; cell < 8; ++cell) {
        int index;
        do
            index = twin.nextInt(3);
        while (index == 2);
        expected += "RG"[index];
        // After the fourth cell the first start row is complete.
        if (cell == 3)
            expected += '\n';
    }
    EXPECT_EQ(gridText(level), expected);
    // Both start rows count as added rows, and all eight blocks count as made.
    EXPECT_EQ(level->getRowsAdded(), 2);
    EXPECT_EQ(level->getBlockCounter(), 8);

    // Past the start rows every entry of the bag can come, the last one too.
    std::vector<int> made, want;
    // From here index 2 is accepted: a roll of 2 gives the hammer, and any other roll gives the
    // colour with that index.
    for (int i = 0; i < 40; ++i) {
        made.push_back(kindOf(level->createNextBlock(0, 5)));
        const int index = twin.nextInt(3);
        want.push_back(index == 2 ? kHammer : index);
    }
    EXPECT_EQ(made, want);
}

TEST_F(ClassicLevelTest, EveryEntryOfTheBagIsDrawnTheLastOneToo)
{
    ClassicLevel* level =
        started("width='4' height='6'", "<level nroflines='100' color1ratio='1' hammerratio='1'/>", 2, 2);
    // With two definitions, level 2 reads the second copy as written, so the hammer ratio stays 1
    // instead of shrinking as it does past the last definition.
    ASSERT_EQ(level->getTypeRatio(BlockTypeHammer), 1) << "no growth: level 2 is defined";
    Random twin = seededTwin(99);
    std::vector<int> made, want;
    for (int i = 0; i < 30; ++i) {
        made.push_back(kindOf(level->createNextBlock(0, 5)));
        // The bag has two entries: roll 1 is the hammer, roll 0 is colour 0.
        want.push_back(twin.nextInt(2) == 1 ? kHammer : kColour0);
    }
    EXPECT_EQ(made, want);
    // The seed must actually produce a hammer within 30 draws, or the comparison above would never
    // cover the last entry.
    EXPECT_NE(std::count(made.begin(), made.end(), kHammer), 0);
}

TEST_F(ClassicLevelTest, LevelPastTheLastDefinitionGetsMoreBlockers)
{
    // One definition, level 2: grown by 2 (more lines, 4 blockers, tools below zero add nothing).
    ClassicLevel* level =
        started("width='4' height='6'", "<level nroflines='100' color1ratio='1' hammerratio='1' bombratio='3'/>", 1, 2);
    EXPECT_EQ(level->getNrOfLines(), 102);
    EXPECT_EQ(level->getTypeRatio(BlockTypeBlocker), 4);
    // A ratio below zero puts no entry in the bag, which leaves one colour, four blockers and one
    // bomb.
    EXPECT_EQ(level->getTypeRatio(BlockTypeHammer), -1);
    EXPECT_EQ(level->getTypeRatio(BlockTypeBomb), 1);

    Random twin = seededTwin(3);
    // Bag: colour 0, four blockers, one bomb.
    std::vector<int> made, want;
    for (int i = 0; i < 30; ++i) {
        made.push_back(kindOf(level->createNextBlock(0, 5)));
        // The six entries in bag order: roll 0 is colour 0, rolls 1 to 4 are the blockers, roll 5
        // is the bomb.
        const int index = twin.nextInt(6);
        want.push_back(index == 0 ? kColour0 : index == 5 ? 100 + BlockTypeBomb : kBlocker);
    }
    EXPECT_EQ(made, want);
}

TEST_F(ClassicLevelTest, GoldComesAfterTheStartLinesAndItsSpacingWithAGrowingChance)
{
    // Width 2 x 1 line: no gold roll up to block 2; then at least 4 blocks between golds. Before the
    // first gold the bag holds colour 0 and a hammer; the bag emptied at that gold refills without it.
    ClassicLevel* level = started("width='2' height='6' blocktime='190'",
                                  "<level nroflines='1' goldspacing='3' color1ratio='1' hammerratio='1'/>", 2, 2);
    Random twin = seededTwin(2024);

    // counter mirrors the level's block counter and lastGold holds the counter at the last gold (0
    // before any). chance is the percent a roll must stay under, golds counts golds, and bagSize
    // is the modelled bag's entry count.
    int counter = 0, lastGold = 0, chance = 3, golds = 0, bagSize = 0;
    bool hammerAfterGold = false;
    for (int i = 0; i < 600; ++i) {
        const int kind = kindOf(level->createNextBlock(0, 5));
        ++counter;
        int want = -1;
        // Gold is rolled only past block 2 and more than 3 blocks after the last gold. With
        // lastGold 0, block 3 fails because 3 - 0 > 3 is false, so the first roll comes at block
        // 4.
        if (counter > 2 && counter - lastGold > 3) {
            const int roll = twin.nextInt(100);
            // A roll succeeds when it is below the chance, and every miss raises the chance by
            // one. At block 4 a roll of 0 to 2 gives gold; otherwise block 5 rolls against 4.
            if (roll < chance++) {
                // Only the first gold empties the bag. The next non-gold draw refills it, and from
                // then on the twin models a single colour entry.
                if (lastGold == 0)
                    bagSize = 0;
                lastGold = counter;
                chance = 3;
                ++golds;
                want = kGold;
            }
        }
        if (want < 0) {
            // The bag is drawn with replacement: its size changes only on a refill, 2 entries
            // before the first gold and 1 after it.
            if (bagSize == 0)
                bagSize = lastGold == 0 ? 2 : 1;
            // With one entry, nextInt(1) always returns 0, so every non-gold block after the first
            // gold must be colour 0.
            want = twin.nextInt(bagSize) == 1 ? kHammer : kColour0;
        }
        ASSERT_EQ(kind, want) << "block " << counter;
        if (kind == kGold) {
            // Right after a gold, the level's chance must be back at 3, matching the twin's reset.
            EXPECT_EQ(level->getGoldChance(), 3);
        }
        if (lastGold != 0 && kind == kHammer)
            hammerAfterGold = true;
    }
    // Four golds take the block time from 190 down to 190 - 3·30 = 100, where it stays for the
    // fourth gold.
    ASSERT_GE(golds, 4);
    EXPECT_FALSE(hammerAfterGold);
    EXPECT_EQ(level->getGoldGenerated(), golds);
    // 30 ms faster per gold, never below 100.
    EXPECT_EQ(level->getBlockTime(), 100);
    // The refilled bag holds colour entries only.
    for (const Ref<BlockDesc>& entry : level->getBag())
        EXPECT_EQ(entry->type, BlockTypeColour);
}

TEST_F(ClassicLevelTest, BlockTimeFallsBy30PerGoldDownTo100)
{
    ClassicLevel* level =
        started("width='1' height='6' blocktime='190'", "<level nroflines='0' goldspacing='0' color1ratio='1'/>", 2, 2);
    // Width 1, no lines and spacing 0 let gold come from the first blocks. The chance rises by one
    // per miss until every roll of nextInt(100) is under it, so the loop ends.
    Random::global().setSeed(1);
    std::vector<int> times;
    while (times.size() < 4) {
        if (kindOf(level->createNextBlock(0, 5)) == kGold)
            times.push_back(level->getBlockTime());
    }
    // 190 - 30 = 160, then 130, then 100; the fourth gold would give 70 but the time is held at
    // 100.
    EXPECT_EQ(times, (std::vector<int>{160, 130, 100, 100}));
}

TEST_F(ClassicLevelTest, PastTheGoldLimitForToolsOnlyColourBlocksCome)
{
    // With a limit of 0, once any gold has been made no special block may come, the colour bomb
    // included.
    setMaxGoldForTools(0);
    ClassicLevel* level = started("width='1' height='6'",
                                  "<level nroflines='0' goldspacing='0' color1ratio='1' colorbombratio='3'/>", 2, 2);
    Random::global().setSeed(5);
    int afterGold = 0;
    for (int i = 0; i < 400; ++i) {
        const int kind = kindOf(level->createNextBlock(0, 5));
        // Golds themselves still come after the limit, so only the other blocks are checked.
        if (level->getGoldGenerated() > 0 && kind != kGold) {
            EXPECT_EQ(kind, kColour0);
            ++afterGold;
        }
    }
    // This makes sure the seed reached a gold within 400 blocks, so the check above ran at all.
    EXPECT_GT(afterGold, 0);
}

TEST_F(ClassicLevelTest, MultipliersAreCappedPerColour)
{
    // One colour entry whose multiplier ends at 4; the cap (16) lets two of them into the field.
    ClassicLevel* level =
        started("width='4' height='2'", "<level nroflines='100' color1ratio='1' multiplierratio='10'/>", 2, 2);
    Random::global().setSeed(11);
    std::vector<int> multipliers;
    for (int x = 0; x < 4; ++x) {
        Ref<Block> block = level->createNextBlock(x, 1);
        // Each block goes into the field before the next is made, because the cap is measured over
        // blocks already there. 4·4 = 16 reaches the fixture's INT_MAX_MULTIPLIER of 16, so the
        // third and fourth blocks get 1.
        level->setBlock(x, 1, block.get());
        multipliers.push_back(block->getMultiplier());
    }
    EXPECT_EQ(multipliers, (std::vector<int>{4, 4, 1, 1}));
    // The product of colour 0's multipliers in the field: 4·4·1·1 = 16.
    EXPECT_EQ(level->getMultiplierProduct(0), 16);
}

TEST_F(ClassicLevelTest, LevelsWithoutColourRatiosStillMakeColourBlocks)
{
    // Only specials in the definition: the bag gets one entry of each colour, so the colour searches
    // and the draws end.
    ClassicLevel* level =
        started("width='4' height='6'", "<level nroflines='100' colorbombratio='2' bucketratio='2'/>", 2, 2);
    Random::global().setSeed(8);
    std::set<int> colours, types;
    // 200 draws from the colour bomb and bucket entries plus one entry per colour must show all
    // five colours and no other type.
    for (int i = 0; i < 200; ++i) {
        Ref<Block> block = level->createNextBlock(0, 5);
        types.insert(block->getType());
        // Special blocks also carry a colour in 0 to 4.
        EXPECT_GE(block->getColour(), 0);
        EXPECT_LT(block->getColour(), 5);
        if (block->getType() == BlockTypeColour)
            colours.insert(block->getColour());
    }
    EXPECT_EQ(types, (std::set<int>{BlockTypeColour, BlockTypeColorBomb, BlockTypeBucket}));
    EXPECT_EQ(colours.size(), 5u);

    // First level start rows refuse every special: they fill with colour blocks.
    ClassicLevel* first =
        started("width='4' height='3' nrofinitlines='3'", "<level nroflines='100' hammerratio='20'/>", 1, 1);
    // Level 1 with one definition offers only the hammer besides the added colour entries. Since
    // the start rows refuse it, all 12 cells are colour blocks.
    first->createInitialLines();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(first->getBlock(x, y)->getType(), BlockTypeColour);
}

TEST_F(ClassicLevelTest, RainbowAndTntWaitForTheirUnlocks)
{
    const std::string definition = "<level nroflines='100' color1ratio='1' rainbowratio='50' tntratio='50'/>";
    // Each call sets the owned count first, builds a fresh level, then reseeds, so the three sets
    // differ only by the count.
    auto kindsMade = [&](int owned) {
        StatsManager::instance().distinctOwned = owned;
        ClassicLevel* level = started("width='4' height='6'", definition, 2, 2);
        Random::global().setSeed(4);
        std::set<int> types;
        for (int i = 0; i < 100; ++i)
            types.insert(kindOf(level->createNextBlock(0, 5)));
        return types;
    };
    // With unlock amounts 0 to 6, owning 3 brings neither block, 4 brings the rainbow, and 6
    // brings the tnt as well.
    EXPECT_EQ(kindsMade(3), (std::set<int>{kColour0}));
    EXPECT_EQ(kindsMade(4), (std::set<int>{kColour0, 100 + BlockTypeRainbow}));
    EXPECT_EQ(kindsMade(6), (std::set<int>{kColour0, 100 + BlockTypeRainbow, 100 + BlockTypeTnt}));
}

TEST_F(ClassicLevelTest, ReadsTheGeometryOnceAndTheFirstLevel)
{
    ClassicLevel* level = levelFromXml(
        "<classiclevel x='40' y='24' width='6' height='5' blockwidth='16' blockheight='12' nrofinitlines='3'"
        " blocktime='900'>"
        "<level goldspacing='7' specialspacing='2' nroflines='4' multiplierratio='5' blockerratio='1' bombratio='2'"
        " colorbombratio='3' linebombratio='4' hammerratio='5' bucketratio='6' hourglassratio='7'"
        " rainbowratio='8' tntratio='9' goldratio='10' invalidratio='11' color1ratio='1' color2ratio='2'"
        " color3ratio='3' color4ratio='4' color5ratio='#10'/>"
        "<other goldspacing='99'/></classiclevel>");
    EXPECT_EQ(level->getX(), 40);
    EXPECT_EQ(level->getY(), 24);
    EXPECT_EQ(level->getColumns(), 6);
    EXPECT_EQ(level->getRows(), 5);
    EXPECT_EQ(level->getGrid().getWidth(), 6);
    EXPECT_EQ(level->getGrid().getHeight(), 5);
    EXPECT_EQ(level->getBlockWidth(), 16);
    EXPECT_EQ(level->getBlockHeight(), 12);
    EXPECT_EQ(level->getNrOfInitLines(), 3);
    // Both child elements count as definitions whatever their tag. The creator reads the first
    // one, so the spacing is 7 and not the 99 of <other>.
    EXPECT_EQ(level->getLevelCount(), 2);
    EXPECT_EQ(level->getBlockTime(), 900);
    EXPECT_EQ(level->getGoldSpacing(), 7);
    EXPECT_EQ(level->getSpecialSpacing(), 2);
    EXPECT_EQ(level->getNrOfLines(), 4);
    EXPECT_EQ(level->getMultiplierRatio(), 5);
    // The array is indexed by type number. Slots 0, 1 and 4, which have no attribute of their own
    // here, take invalidratio's 11; each named ratio lands in its own type's slot.
    const int types[] = {11, 11, 10, 1, 11, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int type = 0; type < Level::TypeCount; ++type)
        EXPECT_EQ(level->getTypeRatio(type), types[type]) << type;
    // '#10' is read as hexadecimal, 16.
    const int colours[] = {1, 2, 3, 4, 16};
    for (int colour = 0; colour < Level::ColourCount; ++colour)
        EXPECT_EQ(level->getColourRatio(colour), colours[colour]) << colour;
    // Cells run from (0,0) to (5,4) on a 6 by 5 grid, so column 6 and row -1 lie outside.
    EXPECT_TRUE(level->contains(5, 4));
    EXPECT_FALSE(level->contains(6, 0));
    EXPECT_FALSE(level->contains(0, -1));
}

TEST_F(ClassicLevelTest, StartLevelReadsItsDefinitionAndGrowsPastTheLast)
{
    std::string xml = "<classiclevel width='4' height='4'>";
    for (int i = 1; i <= 10; ++i)
        xml += "<level goldspacing='" + std::to_string(i) + "' nroflines='" + std::to_string(10 * i) +
               "' blockerratio='" + std::to_string(i) + "' hammerratio='5'/>";
    ClassicLevel* level = levelFromXml(xml + "</classiclevel>");

    level->setLevelNumber(3);
    level->startLevel();
    // Level 3 of ten reads the third element unchanged.
    EXPECT_EQ(level->getGoldSpacing(), 3);
    EXPECT_EQ(level->getNrOfLines(), 30);
    EXPECT_EQ(level->getTypeRatio(BlockTypeHammer), 5);

    level->setLevelNumber(12); // the tenth definition, grown by 12 - 10 + 1
    level->startLevel();
    EXPECT_EQ(level->getGoldSpacing(), 10);
    EXPECT_EQ(level->getNrOfLines(), 103);
    EXPECT_EQ(level->getTypeRatio(BlockTypeBlocker), 16);
    EXPECT_EQ(level->getTypeRatio(BlockTypeHammer), 2);
    // startLevel also resets the gold chance to 3 and the block counter to 0.
    EXPECT_EQ(level->getGoldChance(), 3);
    EXPECT_EQ(level->getBlockCounter(), 0);

    // A growth of zero or below changes nothing.
    level->extendLevel(0);
    level->extendLevel(-3);
    EXPECT_EQ(level->getNrOfLines(), 103);
    EXPECT_EQ(level->getTypeRatio(BlockTypeHammer), 2);
}

TEST_F(ClassicLevelTest, MissingAttributesKeepTheValuesReadBefore)
{
    ClassicLevel* level = levelFromXml("<classiclevel width='4' height='4' blocktime='500'>"
                                       "<a goldspacing='5' blocktime='300'/><b nroflines='2'/></classiclevel>");
    // Before startLevel the root's block time stands; the definition's own blocktime takes effect
    // only when the level starts.
    EXPECT_EQ(level->getBlockTime(), 500);
    level->startLevel();
    EXPECT_EQ(level->getGoldSpacing(), 5);
    EXPECT_EQ(level->getBlockTime(), 300);
    // Level 2 reads <b>, which names neither spacing nor block time, so both keep the values from
    // <a>.
    level->setLevelNumber(2);
    level->startLevel();
    EXPECT_EQ(level->getGoldSpacing(), 5);
    EXPECT_EQ(level->getNrOfLines(), 2);
    EXPECT_EQ(level->getBlockTime(), 300);
}

TEST_F(ClassicLevelTest, ADefinitionWithoutLevelsOrWithWildGeometryIsSurvived)
{
    ClassicLevel* empty = levelFromXml("<classiclevel width='3' height='2' nrofinitlines='9'/>");
    // With no definitions the level still starts and fills.
    EXPECT_EQ(empty->getLevelCount(), 0);
    empty->startLevel();
    empty->createInitialLines(); // more start lines than rows: the whole field
    // The 3 by 2 field gives 6 blocks.
    EXPECT_EQ(empty->getBlockCount(), 6);

    ClassicLevel* wild = levelFromXml("<classiclevel width='-5' height='100000'><level/></classiclevel>");
    // A negative width gives zero columns and the height is held to at most 1024 rows, so starting
    // and gravity run on a field with no cells.
    EXPECT_EQ(wild->getColumns(), 0);
    EXPECT_LE(wild->getRows(), 1024);
    wild->startLevel();
    wild->applyGravity();
    EXPECT_EQ(wild->getTopBlock(), nullptr);
}

TEST_F(ClassicLevelTest, TheFactoryBuildsItFromItsTag)
{
    // The tag is registered with the creator itself, so the factory and levelFromXml build the
    // level the same way.
    EXPECT_EQ(ObjectFactory::findCreator("classiclevel"), &ClassicLevel::create);
    TiXmlDocument document;
    document.Parse("<classiclevel width='5' height='3' blocktime='700'><level/></classiclevel>");
    // createFromXml hands back an object that keepObjectAs takes as a ClassicLevel held by a Ref.
    auto* made = static_cast<RefObject*>(ObjectFactory::createFromXml(document.RootElement()));
    Ref<ClassicLevel> level(keepObjectAs<ClassicLevel>(made));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getColumns(), 5);
    EXPECT_EQ(level->getBlockTime(), 700);
}

TEST_F(ClassicLevelTest, BlockDescReportsItsOwnRecord)
{
    BlockDesc entry(BlockTypeBucket, 3, 1);
    // BlockDesc carries its own class record, named "BlockDesc", with no parent record.
    EXPECT_STREQ(entry.getClass()->name, "BlockDesc");
    EXPECT_EQ(entry.getClass()->parent, nullptr);
}

} // namespace

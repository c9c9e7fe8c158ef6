/*
 * Checks how XMLSprite reads its layout element, how the single, array and slice factories build
 * sprites, and the class records and creators registered for these types. Before each test the
 * fixture fills a ResourceManager catalogue with images and a mask. parse keeps the parsed tree in
 * the fixture's one document, so an element it returns is valid only until the next parse call.
 * read passes an element to readXML on a fresh XMLSprite. Tests that compare getters after reading
 * pin down the order the attributes are read in, and the defaults that stay when an attribute is
 * missing.
 */
#include "platform/catalogue/ResourceManager.h"
#include "platform/surface/SurfaceTestSupport.h"
#include "runtime/ObjectFactory.h"
#include "toolkit/modifier/Modifier.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/SpriteContainer.h"
#include "toolkit/sprite/SpriteTestSupport.h"
#include "toolkit/sprite/XMLSprite.h"
#include "toolkit/sprite/XMLSpriteFactory.h"
#include "toolkit/sprite/XmlCreation.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

// A catalogue with a 64 x 32 image "IMAGE_WIDE" (mask included), a 32 x 130 strip "IMAGE_STRIP" whose
// rows hold their own number, and a mask "MASK_ROUND"; layout elements are parsed from text.
class XmlSpriteTest : public DisplayTest {
protected:
    // The base display setup runs first, then the catalogue is created.
    void SetUp() override
    {
        DisplayTest::SetUp();
        catalogue = new ResourceManager(0);
        wideMask = makeMap(64, 32);
        storeImage("IMAGE_WIDE", make32(64, 32), wideMask);
        // Row y holds the value y + 1, so a slice's first pixel tells which row it starts at; row
        // 96, for example, reads 97.
        Surface* strip = make32(32, 130);
        for (int y = 0; y < 130; ++y)
            for (int x = 0; x < 32; ++x)
                poke(strip, x, y, static_cast<std::uint32_t>(y + 1));
        storeImage("IMAGE_STRIP", strip, nullptr);
        roundMask = makeMap(8, 6);
        // The mask is stored on its own, with no image.
        catalogue->storeMask("MASK_ROUND", roundMask);
    }
    // The catalogue is deleted before the base teardown, the reverse of SetUp.
    void TearDown() override
    {
        delete catalogue;
        DisplayTest::TearDown();
    }

    // The mask may be null, as it is for IMAGE_STRIP.
    void storeImage(const std::string& id, Surface* surface, MemorySurface* mask)
    {
        Ref<SurfaceHolder> holder = makeRef<SurfaceHolder>();
        holder->setSurface(surface);
        holder->setMask(mask);
        catalogue->storeImage(id, holder.get());
    }

    const TiXmlElement* parse(const char* text)
    {
        // Clear drops the tree from the previous call, which makes earlier returned elements
        // invalid.
        document.Clear();
        document.Parse(text);
        EXPECT_FALSE(document.Error()) << document.ErrorDesc();
        // On a parse error the failure is reported but the root is still returned.
        return document.RootElement();
    }

    // Reads the element into a new XMLSprite.
    Ref<XMLSprite> read(const char* text)
    {
        Ref<XMLSprite> sprite = makeRef<XMLSprite>();
        sprite->readXML(parse(text));
        return sprite;
    }

    ResourceManager* catalogue = nullptr;
    // Both masks are kept to compare getMask against them by identity.
    MemorySurface* wideMask = nullptr;
    MemorySurface* roundMask = nullptr;
    TiXmlDocument document;
};

} // namespace

TEST_F(XmlSpriteTest, DefaultsStayWhenAttributesAreMissing)
{
    // Each default below is what the sprite keeps when the element has no attributes.
    Ref<XMLSprite> s(read("<xmlsprite/>"));
    EXPECT_EQ(255, s->getAlpha());
    EXPECT_EQ(-1, s->getFrame());
    EXPECT_EQ(-1, s->getSpriteId());
    EXPECT_TRUE(s->isActive());
    EXPECT_EQ(XMLSprite::LayoutRelative, s->getLayoutType());
    EXPECT_EQ(XMLSprite::AlignHCenter, s->getHorizontalAlign());
    EXPECT_EQ(XMLSprite::AlignTop, s->getVerticalAlign());
    EXPECT_EQ(nullptr, s->getClipRect());
    EXPECT_EQ(nullptr, s->getSurface());
    EXPECT_EQ("", s->getName());

    Ref<XMLSprite> none = makeRef<XMLSprite>();
    // The sprite keeps its zero size.
    none->readXML(nullptr); // nothing to read, nothing broken
    EXPECT_EQ(0, none->getWidth());
}

TEST_F(XmlSpriteTest, AttributesInTheirReadingOrder)
{
    // acive="false" clears the flag that isEnabled reports.
    Ref<XMLSprite> s(read(R"(<xmlsprite id="BUTTON_OK" spriteid="7" acive="false" x="100" y="50" height="10"
        alpha="#80" framecount="3" startframe="2" frameoffsetx="40" usepreviousy="yes" xoffset="3" yoffset="-4"
        image="IMAGE_WIDE" anchorpoint="CENTER" layouttype="auto" horalign="right" veralign="Bottom"
        framedirection="backward" framewrapstyle="switch"/>)"));
    EXPECT_EQ("BUTTON_OK", s->getName()) << "the id names a sprite without a name";
    EXPECT_EQ(7, s->getSpriteId());
    EXPECT_FALSE(s->isEnabled());
    EXPECT_TRUE(s->hasStateFlags(Sprite::StateEnabled)) << "the active flag is not state 512";
    EXPECT_EQ(64, s->getWidth()) << "a width of 0 takes the image's";
    EXPECT_EQ(10, s->getHeight());
    EXPECT_EQ(0x80, s->getAlpha());
    EXPECT_EQ(3, s->getFrameCount());
    EXPECT_EQ(2, s->getFrame());
    EXPECT_EQ(nullptr, s->getSourceRect()) << "the start frame is stored, not selected";
    // The one frameoffsetx attribute gives both steps, x and y, the value 40.
    EXPECT_EQ(40, s->getFrameStepX());
    EXPECT_EQ(40, s->getFrameStepY());
    EXPECT_TRUE(s->getUsePreviousY());
    EXPECT_EQ(Point(3, -4), s->getOffset());
    EXPECT_EQ(wideMask, s->getMask()) << "an image resource brings its mask";
    EXPECT_EQ(Sprite::AnchorCenter, s->getAnchor());
    // Centre anchor on a 64 x 10 sprite at (100, 50): 100 - 32 = 68 and 50 - 5 = 45.
    EXPECT_EQ(Rect(68, 45, 64, 10), s->getBounds());
    EXPECT_EQ(XMLSprite::LayoutAuto, s->getLayoutType());
    EXPECT_EQ(XMLSprite::AlignRight, s->getHorizontalAlign());
    EXPECT_EQ(XMLSprite::AlignBottom, s->getVerticalAlign());
    EXPECT_EQ(Sprite::Backward, s->getFrameDirection());
    EXPECT_EQ(Sprite::WrapBounce, s->getFrameWrap());

    // Setting enabled on an XML sprite only moves the active flag.
    s->setDirty(false);
    s->setEnabled(true);
    EXPECT_TRUE(s->isEnabled());
    // Moving the active flag marks nothing dirty.
    EXPECT_FALSE(s->isDirty());
}

TEST_F(XmlSpriteTest, KeywordsAndResourcesThatDoNotMatchChangeNothing)
{
    // "middle", "floating" and "LOOP" match no keyword, so the anchor, layout and wrap keep their
    // defaults; the id does not replace a name that is already given.
    Ref<XMLSprite> s(read(R"(<xmlsprite name="kept" id="OTHER" anchorpoint="middle" layouttype="floating"
        framewrapstyle="LOOP" surface="IMAGE_STRIP" image="IMAGE_WIDE" mask="MASK_ROUND"/>)"));
    EXPECT_EQ("kept", s->getName());
    EXPECT_EQ(Sprite::AnchorTopLeft, s->getAnchor());
    EXPECT_EQ(XMLSprite::LayoutRelative, s->getLayoutType());
    EXPECT_EQ(Sprite::WrapLoop, s->getFrameWrap());
    EXPECT_EQ(64u, s->getSurface()->getDesc().width) << "\"image\" is read after \"surface\"";
    EXPECT_EQ(roundMask, s->getMask()) << "\"mask\" is read last";

    // Ids missing from the catalogue leave the surface and the mask null, while the explicit width
    // still applies.
    Ref<XMLSprite> missing(read(R"(<xmlsprite image="NO_SUCH_IMAGE" mask="NO_SUCH_MASK" width="5"/>)"));
    EXPECT_EQ(nullptr, missing->getSurface());
    EXPECT_EQ(nullptr, missing->getMask());
    EXPECT_EQ(5, missing->getWidth());

    Ref<XMLSprite> maskOnly(read(R"(<xmlsprite mask="MASK_ROUND"/>)"));
    EXPECT_EQ(8, maskOnly->getWidth()) << "without an image the mask gives the size";
    EXPECT_EQ(6, maskOnly->getHeight());
}

TEST_F(XmlSpriteTest, ClipAndFrameRectanglesShareOneStartingRectangle)
{
    // The clip rectangle has no height attribute, so its height stays 0.
    Ref<XMLSprite> s(read(R"(<xmlsprite image="IMAGE_WIDE">
        <cliprect x="1" y="2" width="30"/>
        <framerect y="8" height="9"/>
      </xmlsprite>)"));
    ASSERT_NE(nullptr, s->getClipRect());
    EXPECT_EQ(Rect(1, 2, 30, 0), *s->getClipRect());
    ASSERT_NE(nullptr, s->getSourceRect());
    // The frame rectangle starts from the clip rectangle (1, 2, 30, 0) and replaces only its y and
    // its height.
    EXPECT_EQ(Rect(1, 8, 30, 9), *s->getSourceRect());

    // Without a cliprect the frame rectangle starts from zero and takes only x = 4.
    Ref<XMLSprite> frameOnly(read(R"(<xmlsprite><framerect x="4"/></xmlsprite>)"));
    EXPECT_EQ(nullptr, frameOnly->getClipRect());
    EXPECT_EQ(Rect(4, 0, 0, 0), *frameOnly->getSourceRect());
}

TEST_F(XmlSpriteTest, FactoriesBuildThroughTheObjectFactory)
{
    Ref<AbstractXMLSpriteFactory> single(createSpriteFactoryFromXml(parse(R"(<singlexmlspritefactory>
        <xmlsprite id="template" x="9"/></singlexmlspritefactory>)")));
    EXPECT_EQ(1, single->getCount());
    // The single factory builds from its one template even for index 5.
    Ref<Sprite> made(single->create(5));
    EXPECT_EQ(9, made->getX());
    // The second check passes through XMLSprite's parent record.
    EXPECT_TRUE(made->isKindOf(&XMLSprite::classRecord));
    EXPECT_TRUE(made->isKindOf(&BitmapSprite::classRecord));

    TiXmlDocument arrayDoc;
    // Every child of the template counts, the unknown tag included.
    arrayDoc.Parse(R"(<arrayxmlspritefactory><template>
        <xmlsprite name="a"/><xmlsprite name="b"/><nosuchsprite/></template></arrayxmlspritefactory>)");
    Ref<AbstractXMLSpriteFactory> array(createSpriteFactoryFromXml(arrayDoc.RootElement()));
    EXPECT_EQ(3, array->getCount());
    Ref<Sprite> second(array->create(1));
    EXPECT_EQ("b", second->getName());
    // Indexes 3 and -1 fall outside the three children and also give null.
    EXPECT_EQ(nullptr, array->create(2)) << "a tag without a creator builds nothing";
    EXPECT_EQ(nullptr, array->create(3));
    EXPECT_EQ(nullptr, array->create(-1));

    // Without a template there is nothing to count or build.
    Ref<AbstractXMLSpriteFactory> empty(createSpriteFactoryFromXml(parse("<arrayxmlspritefactory/>")));
    EXPECT_EQ(0, empty->getCount());
    EXPECT_EQ(nullptr, empty->create(0));

    // Elements of another kind are refused by the typed conversions.
    EXPECT_EQ(nullptr, createSpriteFromXml(arrayDoc.RootElement()));
    // A sprite element is not a factory, so this conversion refuses it just as createSpriteFromXml
    // refuses a factory element.
    EXPECT_EQ(nullptr, createSpriteFactoryFromXml(parse("<xmlsprite/>")));
    EXPECT_EQ(nullptr, createSpriteFromXml(nullptr));
}

TEST_F(XmlSpriteTest, SliceFactoryCutsTheImageIntoEqualSlices)
{
    // 130 rows in 4 vertical slices give 130 / 4 = 32 rows each; the two rows left over belong to
    // no slice.
    Ref<AbstractXMLSpriteFactory> slices(createSpriteFactoryFromXml(parse(R"(<slicexmlspritefactory
        slicecount="4" orientation="vertical" surface="IMAGE_STRIP"><xmlsprite id="template" x="2"/>
      </slicexmlspritefactory>)")));
    EXPECT_EQ(4, slices->getCount());
    Ref<Sprite> third(slices->create(3));
    auto* bitmap = dynamic_cast<BitmapSprite*>(third.get());
    ASSERT_NE(nullptr, bitmap);
    EXPECT_EQ(32, bitmap->getWidth());
    EXPECT_EQ(32, bitmap->getHeight());
    // The position comes from the template, not from the slice.
    EXPECT_EQ(2, bitmap->getX());
    // Slice 3 starts at row 3 * 32 = 96, whose pixels hold 97.
    EXPECT_EQ(97u, peek(bitmap->getSurface(), 0, 0) & 0xFFFFFF) << "slice 3 starts at row 96";

    // A slice count of 0 counts as one slice instead of dividing by zero.
    Ref<AbstractXMLSpriteFactory> zero(createSpriteFactoryFromXml(parse(R"(<slicexmlspritefactory
        slicecount="0" surface="IMAGE_WIDE"><xmlsprite id="template"/></slicexmlspritefactory>)")));
    // With a single slice, create(0) gets the whole 64 wide image.
    EXPECT_EQ(1, zero->getCount());
    Ref<Sprite> whole(zero->create(0));
    EXPECT_EQ(64, whole->getWidth());
    EXPECT_NE(nullptr, dynamic_cast<BitmapSprite*>(whole.get())->getMask()) << "the mask is sliced too";

    // Without an image or a template there is nothing to build from.
    Ref<AbstractXMLSpriteFactory> bare(createSpriteFactoryFromXml(parse("<slicexmlspritefactory/>")));
    // Without a surface attribute or a template, create gives null.
    EXPECT_EQ(nullptr, bare->create(0));
}

TEST(ToolkitClassRecords, RecordsAndTheirParents)
{
    struct Case {
        const ClassRecord* record;
        const char* name;
        const ClassRecord* parent;
    };
    const Case cases[] = {
        {&Sprite::classRecord, "Sprite", nullptr},
        {&BitmapSprite::classRecord, "BitmapSprite", &Sprite::classRecord},
        {&SpriteContainer::classRecord, "SpriteContainer", nullptr},
        {&XMLSprite::classRecord, "XMLSprite", &BitmapSprite::classRecord},
        {&AbstractXMLSpriteFactory::classRecord, "AbstractXMLSpriteFactory", nullptr},
        {&SingleXMLSpriteFactory::classRecord, "SingleXMLSpriteFactory", &AbstractXMLSpriteFactory::classRecord},
        {&ArrayXMLSpriteFactory::classRecord, "ArrayXMLSpriteFactory", &AbstractXMLSpriteFactory::classRecord},
        {&SliceXMLSpriteFactory::classRecord, "SliceXMLSpriteFactory", &AbstractXMLSpriteFactory::classRecord},
        {&Modifier::classRecord, "Modifier", nullptr},
    };
    // Each record's name and parent pointer are compared; a null parent means the record has no
    // parent.
    for (const Case& c : cases) {
        EXPECT_STREQ(c.name, c.record->name);
        EXPECT_EQ(c.parent, c.record->parent) << c.name;
    }
    // Each of these tags needs a creator registered with ObjectFactory, or createSpriteFromXml
    // would build nothing for it.
    for (const char* tag : {"xmlsprite", "singlexmlspritefactory", "arrayxmlspritefactory", "slicexmlspritefactory"})
        EXPECT_NE(nullptr, ObjectFactory::findCreator(tag)) << tag;
}

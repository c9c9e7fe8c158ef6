/*
 * Tests PixelFontLabel with the fixture's uniform font. They cover how each wrap style splits text
 * into lines, and how alignment, line height and style place those lines and size the text block.
 * They also cover how even line sharing narrows a word-wrapped label, how styled sizes are
 * measured, when layout happens, how the label draws, and how it reads a layout element. Most
 * tests are tables of cases: each case configures a label, calls invalidate to lay it out, and
 * compares getLines, getLinePositions or getTextBounds. Pixel checks draw into make32 surfaces and
 * read them back with peek.
 */
#include "platform/catalogue/ResourceManager.h"
#include "platform/font/BitmapFont.h"
#include "runtime/Ref.h"
#include "toolkit/sprite/SpriteTestSupport.h"
#include "toolkit/sprite/XmlCreation.h"
#include "toolkit/widget/PixelFontLabel.h"
#include "toolkit/widget/WidgetFont.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Blending through the mask map may lose a few steps per channel.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected)
{
    // Only the three low bytes are compared (shifts 0, 8 and 16), so the top byte never matters;
    // each channel may differ by up to 6. For example, a channel of 249 against 255 passes, and
    // 248 fails.
    for (int shift : {0, 8, 16}) {
        // Both values are plain ints, so e - 6 can drop below zero for dark channels without
        // unsigned wraparound.
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (a < e - 6 || a > e + 6)
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}

// Each test gets a fresh label that already uses the uniform font but has no size until the test
// gives it one.
class LabelTest : public WidgetFontTest {
protected:
    void SetUp() override
    {
        WidgetFontTest::SetUp();
        label = makeRef<PixelFontLabel>();
        label->setFont(uniform);
    }
    void TearDown() override
    {
        // The label is released before the base fixture's teardown, which is the reverse of the
        // set-up order.
        label.reset();
        WidgetFontTest::TearDown();
    }

    Ref<PixelFontLabel> label;
};

// One row of the wrap table: the wrap style, the label's width and height, the input text and the
// lines expected after layout.
struct WrapCase {
    const char* name;
    int wrap;
    int width;
    int height;
    const char* text;
    Lines expected;
};

TEST_F(LabelTest, WrapStylesLayOutTheText)
{
    using L = PixelFontLabel;
    // With the uniform font each character advances 5 pixels and a line is 5 high, so "ab"
    // measures 10. In the truncate case at width 40, "abcd..." is 7 characters, or 35 pixels.
    // Width 15 cannot hold the ellipsis plus any text, so that line comes out empty. A label 5
    // high is not above the 5-pixel font height, so every line is empty. Width 4 is narrower than
    // one character, so each character still gets a line of its own.
    const WrapCase cases[] = {
        {"normal keeps paragraphs whole", L::WrapNormal, 20, 50, "abcdefgh\n\ncd", {"abcdefgh", "", "cd"}},
        {"word keeps an empty paragraph", L::WrapWord, 50, 50, "ab\n\ncd", {"ab", "", "cd"}},
        {"line drops an empty paragraph", L::WrapLine, 50, 50, "ab\n\ncd", {"ab", "cd"}},
        // 23 pixels hold four characters; the character wrap cuts one earlier.
        {"line cuts one character early", L::WrapLine, 23, 50, "abcdefgh", {"abc", "def", "gh"}},
        // "aa bb" + " " + "cc" measures exactly 40: not below the width.
        {"word wraps at the width", L::WrapWord, 40, 50, "aa bb cc dd", {"aa bb", "cc dd"}},
        {"word empty words are kept", L::WrapWord, 60, 50, "a  b", {"a  b"}},
        {"word breaks a long word and continues on its last piece",
         L::WrapWord,
         33,
         50,
         "abcdefgh xy",
         {"abcde", "fgh xy"}},
        {"truncate ends in an ellipsis inside the width",
         L::WrapTruncate,
         40,
         50,
         "abcdefghij\nabc",
         {"abcd...", "abc"}},
        {"truncate too narrow for the ellipsis", L::WrapTruncate, 15, 50, "abcdef", {""}},
        {"truncate in a label not above the font height", L::WrapTruncate, 100, 5, "ab\ncd", {"", ""}},
        {"line gives a too-wide character a line of its own", L::WrapLine, 4, 50, "abc", {"a", "b", "c"}},
        {"word breaks too-wide characters one by one", L::WrapWord, 4, 50, "abc de", {"a", "b", "c", "d", "e"}},
        {"line keeps a double-byte pair whole", L::WrapLine, 4, 50, "\xB0\xA1\xB0\xA1", {"\xB0\xA1", "\xB0\xA1"}},
        {"normal carries markup to the next paragraph",
         L::WrapNormal,
         50,
         50,
         "^FF00FF00^ab\ncd",
         {"^FF00FF00^ab", "^FF00FF00^cd"}},
        {"word carries markup to the next paragraph",
         L::WrapWord,
         50,
         50,
         "a^FF0000FF^b\ncd",
         {"a^FF0000FF^b", "^FF0000FF^cd"}},
    };
    // A single label is reused for every case. Size, wrap style, style and text are all set again
    // each time, so no case depends on the one before.
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        label->setSize(c.width, c.height);
        label->setWrapStyle(c.wrap);
        label->setStyle(PixelFontLabel::StyleNormal);
        label->setText(c.text);
        // setText alone does not lay out, so invalidate is what rebuilds the lines compared below.
        label->invalidate();
        EXPECT_EQ(label->getLines(), c.expected);
    }
}

// One row of the placement table. The positions are per line and relative to the label, and the
// block size is the width and height of the text bounds.
struct PlaceCase {
    const char* name;
    int style;
    int styleValue;
    int alignH;
    const char* vertical; // layout "veralign"
    double factor;
    int width;
    int height;
    const char* text;
    // Expected top-left of each laid-out line, in label coordinates; the element's x and y are not
    // included.
    std::vector<Point> positions;
    int blockWidth;
    int blockHeight;
};

TEST_F(LabelTest, PlacementAlignsLinesAndBlock)
{
    using L = PixelFontLabel;
    // Worked numbers in a 21-pixel label: centring "ab" (10 wide) gives (21 - 10) / 2 = 5, and
    // right alignment gives 21 - 10 - 1 = 10. A 5-high line at the bottom of a 30-high label lands
    // at 24, and centred it lands at 13. With outline 1, "ab" is 12 wide, giving 40 - 12 - 1 = 27.
    // With shadow 1 it is 11 wide, giving 28.
    const PlaceCase cases[] = {
        {"left top", L::StyleNormal, 0, L::AlignLeft, "top", 1.0, 40, 30, "ab\nabc", {{0, 0}, {0, 5}}, 15, 10},
        {"center halves with truncation",
         L::StyleNormal,
         0,
         L::AlignHCenter,
         "top",
         1.0,
         21,
         30,
         "ab",
         {{5, 0}},
         10,
         5},
        {"center of a line one pixel narrower",
         L::StyleNormal,
         0,
         L::AlignHCenter,
         "top",
         1.0,
         11,
         30,
         "ab",
         {{0, 0}},
         10,
         5},
        {"right is one pixel inside", L::StyleNormal, 0, L::AlignRight, "top", 1.0, 21, 30, "ab", {{10, 0}}, 10, 5},
        {"bottom block", L::StyleNormal, 0, L::AlignLeft, "bottom", 1.0, 40, 30, "ab", {{0, 24}}, 10, 5},
        {"centered block", L::StyleNormal, 0, L::AlignLeft, "center", 1.0, 40, 30, "ab", {{0, 13}}, 10, 5},
        // Steps of 7.5 truncated as they add up; block 3 x 7.5 - (7.5 - 5).
        {"line height factor",
         L::StyleNormal,
         0,
         L::AlignLeft,
         "top",
         1.5,
         40,
         30,
         "a\nb\nc",
         {{0, 0}, {0, 7}, {0, 14}},
         5,
         20},
        {"outline widens by twice the value",
         L::StyleOutline,
         1,
         L::AlignRight,
         "top",
         1.0,
         40,
         30,
         "ab",
         {{27, 0}},
         12,
         5},
        {"shadow widens by the value", L::StyleShadow, 1, L::AlignRight, "top", 1.0, 40, 30, "ab", {{28, 0}}, 11, 5},
        {"empty text", L::StyleNormal, 0, L::AlignLeft, "top", 1.0, 40, 30, "", {}, 0, 0},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TiXmlDocument doc;
        // Vertical placement reaches this label only through the element's veralign attribute, so
        // each case parses a small element. Its x and y of 3 and 4 become the bounds origin
        // checked below.
        doc.Parse(("<pixelfontlabel x='3' y='4' veralign='" + std::string(c.vertical) + "'/>").c_str());
        Ref<PixelFontLabel> placed = makeRef<PixelFontLabel>();
        placed->readXML(doc.RootElement());
        placed->setFont(uniform);
        placed->setSize(c.width, c.height);
        placed->setStyle(c.style);
        placed->setStyleValue(c.styleValue);
        placed->setAlignH(c.alignH);
        placed->setLineHeight(c.factor);
        placed->setText(c.text);
        placed->invalidate();
        // Checking the count with ASSERT first keeps the loop below from indexing past the end of
        // either vector.
        ASSERT_EQ(placed->getLinePositions().size(), c.positions.size());
        for (std::size_t i = 0; i < c.positions.size(); ++i) {
            EXPECT_EQ(placed->getLinePositions()[i].x, c.positions[i].x) << "line " << i;
            EXPECT_EQ(placed->getLinePositions()[i].y, c.positions[i].y) << "line " << i;
        }
        // The bounds origin stays at the element's x and y whatever the alignment; only the width
        // and height follow the laid-out block.
        const Rect& bounds = placed->getTextBounds();
        EXPECT_EQ(bounds.x, 3);
        EXPECT_EQ(bounds.y, 4);
        EXPECT_EQ(bounds.width, c.blockWidth);
        EXPECT_EQ(bounds.height, c.blockHeight);
    }
}

// Whether the lines hold the text whole and in order, each line break at a blank or at a paragraph's end:
// no word cut in two.
::testing::AssertionResult brokenAtBlanks(const std::string& text, const Lines& lines)
{
    // Each line must be the next prefix of what is left of the text. The character after it must
    // be a blank, a newline or the end, and that one separator is then consumed. For "a\n\nb" with
    // lines {"a", "", "b"}: after "a" the rest is "\n\nb" and one newline is dropped; the empty
    // line matches "\nb", and its newline is dropped in turn.
    std::string rest = text;
    for (const std::string& line : lines) {
        if (rest.compare(0, line.size(), line) != 0)
            return ::testing::AssertionFailure() << "\"" << line << "\" is not what follows: \"" << rest << "\"";
        rest.erase(0, line.size());
        if (!rest.empty() && rest[0] != ' ' && rest[0] != '\n')
            return ::testing::AssertionFailure() << "a word is cut after \"" << line << "\"";
        // erase(0, 1) on an empty string is allowed and removes nothing, so the last line needs no
        // special case.
        rest.erase(0, 1);
    }
    if (!rest.empty())
        return ::testing::AssertionFailure() << "\"" << rest << "\" is left out";
    return ::testing::AssertionSuccess();
}

// A word-wrapped label that shares its lines evenly narrows, but never below a width that holds each of
// its words: over every width from one pixel wider than the longest word (so the label as given breaks at
// blanks only) to one holding the widest paragraph, its lines still break at blanks only, each fits the
// narrowed label, and there are no more of them than before.
TEST_F(LabelTest, SharingLinesEvenlyNeverCutsAWord)
{
    const char* texts[] = {
        "aaaaaaaa b c",          "a bb ccc dddd eeeee", "the quick brown fox jumps over the lazy dog",
        "abcdefghijkl mn op qr", "x yy zzzzzzzzzz",     "one two\n\nthree four five six",
    };
    label->setStyle(PixelFontLabel::StyleNormal);
    label->setWrapStyle(PixelFontLabel::WrapWord);
    // Each literal is copied into a std::string so the lambda can use find_first_of and substr on
    // it.
    for (const std::string text : texts) {
        // The widest of the text's pieces between those separators.
        const auto widest = [&](const char* separators) {
            int most = 0;
            for (std::size_t at = 0; at <= text.size();) {
                const std::size_t end = std::min(text.find_first_of(separators, at), text.size());
                most = std::max(most, label->styledWidth(text.substr(at, end - at)));
                at = end + 1;
            }
            return most;
        };
        const int longestWord = widest(" \n"), widestParagraph = widest("\n");
        // For "x yy zzzzzzzzzz", the longest word measures 50 and the paragraph measures 75, so
        // widths 51 through 76 are tried.
        for (int width = longestWord + 1; width <= widestParagraph + 1; ++width) {
            SCOPED_TRACE(::testing::Message() << "\"" << text << "\" at width " << width);
            // The bounds are set again on every pass because shareLinesEvenly narrows the label,
            // and the next width must start from the full value.
            label->setBounds(0, 0, width, 100);
            label->setText(text);
            label->invalidate();
            // The line count at the given width, taken before sharing, is the upper limit for the
            // count afterwards.
            const std::size_t before = label->getLines().size();
            label->shareLinesEvenly();
            const Lines& lines = label->getLines();
            ASSERT_TRUE(brokenAtBlanks(text, lines));
            EXPECT_LE(lines.size(), before);
            EXPECT_LE(label->getWidth(), width);
            for (const std::string& line : lines)
                EXPECT_LT(label->styledWidth(line), label->getWidth()) << "\"" << line << "\" does not fit";
        }
    }
}

TEST_F(LabelTest, StyledMeasuresAndFitOperations)
{
    label->setStyle(PixelFontLabel::StyleOutline);
    label->setStyleValue(1);
    // With outline 1, width and height each grow by 2: "ab" is 10 + 2 = 12 and the height is 5 + 2
    // = 7. A shadow of 1 adds 1 to each, giving 11 and 6.
    EXPECT_EQ(label->styledWidth("ab"), 12);
    EXPECT_EQ(label->styledHeight(), 7);
    label->setStyle(PixelFontLabel::StyleShadow);
    EXPECT_EQ(label->styledWidth("a^FF00FF00^b"), 11) << "markup is not measured";
    EXPECT_EQ(label->styledHeight(), 6);

    label->setSize(100, 100);
    label->setWrapStyle(PixelFontLabel::WrapNormal);
    label->setText("abc\na");
    // The style is still shadow with value 1 here. The width of 16 is the 15-pixel "abc" plus 1,
    // and the height covers the two 5-pixel lines.
    label->fitSizeToText();
    EXPECT_EQ(label->getWidth(), 16);
    EXPECT_EQ(label->getHeight(), 10);
}

TEST_F(LabelTest, LayoutWaitsForInvalidateOrTheNextDraw)
{
    label->setSize(100, 20);
    label->setText("ab");
    EXPECT_TRUE(label->getLines().empty()) << "setText does not lay out";
    label->setWrapStyle(PixelFontLabel::WrapLine);
    DirectDrawSurface* target = make32(100, 20);
    // The draw lays out the text that setText left pending. The later draw after setSize alone
    // keeps the old lines until invalidate is called.
    label->draw(target);
    EXPECT_EQ(label->getLines(), Lines{"ab"});
    label->setSize(8, 20);
    label->draw(target);
    EXPECT_EQ(label->getLines(), Lines{"ab"}) << "a size change keeps the old layout";
    label->invalidate();
    EXPECT_EQ(label->getLines(), (Lines{"a", "b"}));
}

TEST_F(LabelTest, LabelWithoutAFontNeitherLaysOutNorDraws)
{
    Ref<PixelFontLabel> bare = makeRef<PixelFontLabel>();
    bare->setBounds(0, 0, 30, 20);
    bare->setText("abc");
    bare->invalidate();
    // Without a font, neither invalidate nor fitSizeToText changes anything: the lines stay empty
    // and the width stays 30.
    bare->fitSizeToText();
    EXPECT_TRUE(bare->getLines().empty());
    EXPECT_EQ(bare->getWidth(), 30);
    DirectDrawSurface* target = make32(30, 20);
    target->fill(0);
    bare->draw(target);
    EXPECT_EQ(peek(target, 0, 0), 0u);
}

// One drawing case: the style, whether colordraw tints the glyphs, the pixel expected at the
// text's corner and at the copy's pixel, and where that copy pixel is.
struct DrawCase {
    const char* name;
    int style;
    bool colorDraw;
    // Pixels: the text's corner, the copy's far corner, a pixel outside both.
    std::uint32_t atText, atCopy;
    int copyX, copyY;
};

TEST_F(LabelTest, DrawsTextWithItsShadowOrOutline)
{
    // The label at (2, 2); "a" covers (2..5, 2..6); copies are offset by the style value 1.
    constexpr std::uint32_t fg = 0x000000FF, bg = 0x0000FF00;
    using L = PixelFontLabel;
    // Glyph "a" covers (2..5, 2..6). A shadow copy offset by 1 covers (3..6, 3..7), so (6, 7)
    // belongs only to the copy. Outline moves the text to (3, 3), and its corner copies reach (2,
    // 2) and (7, 8), so both checked pixels show the background colour. The normal style has no
    // copy, so its copy pixel stays 0.
    const DrawCase cases[] = {
        {"plain from the font image", L::StyleNormal, false, ink, 0, 6, 7},
        {"tinted with colordraw", L::StyleNormal, true, fg, 0, 6, 7},
        {"shadow one pixel down and right", L::StyleShadow, true, fg, bg, 6, 7},
        {"outline corner copies", L::StyleOutline, true, bg, bg, 7, 8},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<PixelFontLabel> drawn = makeRef<PixelFontLabel>();
        drawn->setFont(uniform);
        drawn->setBounds(2, 2, 30, 12);
        drawn->setStyle(c.style);
        drawn->setStyleValue(1);
        // The colour setters take int, so the unsigned constants are cast.
        drawn->setColorFg(static_cast<int>(fg));
        drawn->setColorBg(static_cast<int>(bg));
        drawn->setColorDraw(c.colorDraw);
        drawn->setText("a");
        DirectDrawSurface* target = make32(20, 16);
        target->fill(0);
        drawn->draw(target);
        EXPECT_TRUE(near(peek(target, 2, 2), c.atText));
        EXPECT_TRUE(near(peek(target, c.copyX, c.copyY), c.atCopy));
        EXPECT_EQ(peek(target, 10, 2), 0u);
        if (c.style == L::StyleOutline) {
            EXPECT_TRUE(near(peek(target, 3, 3), fg)) << "the text sits one pixel in";
        }
    }
}

TEST_F(LabelTest, MarkupIsNeitherDrawnNorMeasuredInTheFontsOwnColours)
{
    label->setBounds(0, 0, 40, 10);
    label->setStyle(PixelFontLabel::StyleNormal);
    label->setAlignH(PixelFontLabel::AlignRight);
    label->setText("^FF0000FF^ab");
    DirectDrawSurface* target = make32(40, 10);
    target->fill(0);
    label->draw(target);
    // Right-aligned "ab" (10 wide) in 40: from x 29; nothing of the code is drawn before it.
    EXPECT_TRUE(near(peek(target, 29, 0), ink));
    EXPECT_EQ(peek(target, 28, 0), 0u);
    EXPECT_EQ(peek(target, 20, 0), 0u);
}

TEST_F(LabelTest, LayoutElementConfiguresTheLabel)
{
    // The catalogue registers the font under "FONT_TEST" so the element's font attribute can find
    // it. It is deleted only at the end, after both labels have been read.
    auto* catalogue = new ResourceManager(0);
    catalogue->storeFont("FONT_TEST", uniform);
    TiXmlDocument doc;
    doc.Parse("<pixelfontlabel width='50' height='20' font='FONT_TEST' alignh='right' alignv='bottom' "
              "style='outline' stylevalue='2' wrapstyle='line' colorfg='#FF0000' colorbg='255' "
              "lineheight='1.5' textalpha='100' shadowalpha='50' colordraw='true'>hello</pixelfontlabel>");
    // createSpriteFromXml chooses the class from the element name; the kind check confirms the
    // result before the static_cast.
    Ref<Sprite> sprite(createSpriteFromXml(doc.RootElement()));
    ASSERT_TRUE(sprite->isKindOf(&PixelFontLabel::classRecord));
    auto* read = static_cast<PixelFontLabel*>(sprite.get());
    EXPECT_EQ(read->getFont(), uniform);
    EXPECT_EQ(read->getText(), "hello");
    EXPECT_TRUE(read->getLines().empty()) << "reading does not lay out";
    EXPECT_EQ(read->getAlignH(), PixelFontLabel::AlignRight);
    EXPECT_EQ(read->getAlignV(), PixelFontLabel::AlignBottom);
    EXPECT_EQ(read->getStyle(), PixelFontLabel::StyleOutline);
    EXPECT_EQ(read->getStyleValue(), 2);
    EXPECT_EQ(read->getWrapStyle(), PixelFontLabel::WrapLine);
    // A "#" value is read as hex and a bare number as decimal, so "#FF0000" gives 0xFF0000 and
    // "255" gives 255.
    EXPECT_EQ(read->getColorFg(), 0xFF0000);
    EXPECT_EQ(read->getColorBg(), 255);
    EXPECT_DOUBLE_EQ(read->getLineHeight(), 1.5);
    EXPECT_EQ(read->getAlpha(), 100);
    EXPECT_EQ(read->getShadowAlpha(), 50);
    EXPECT_TRUE(read->getColorDraw());

    TiXmlDocument odd;
    // Words that do not match exactly, such as "Right", "fancy" and "WORD", give left alignment,
    // the shadow style, word wrap and a 0xFFFFFF background.
    odd.Parse("<pixelfontlabel alignh='Right' style='fancy' wrapstyle='WORD'/>");
    Ref<Sprite> kept(createSpriteFromXml(odd.RootElement()));
    auto* defaults = static_cast<PixelFontLabel*>(kept.get());
    EXPECT_EQ(defaults->getAlignH(), PixelFontLabel::AlignLeft) << "words compare exactly";
    EXPECT_EQ(defaults->getStyle(), PixelFontLabel::StyleShadow);
    EXPECT_EQ(defaults->getWrapStyle(), PixelFontLabel::WrapWord);
    EXPECT_EQ(defaults->getColorBg(), 0xFFFFFF);
    delete catalogue;
}

} // namespace

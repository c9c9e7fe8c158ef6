// Reading a component's and a label's settings from a property text (name="..."; x=...; font="...").
#include "toolkit/component/Label.h"

#include "platform/catalogue/ResourceManager.h"
#include "platform/font/BitmapFont.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/strings/StringUtils.h"

namespace {

// The position of value among the three keywords, compared without regard to case; -1 when none.
int keyword(const std::string& value, const char* first, const char* second, const char* third)
{
    // The keywords are tried in the order given, so the index returned is the keyword's position.
    // The callers below pass them in the order of the enums they set: "CENTER" for alignh gives 1,
    // which is AlignCentreH.
    const char* words[] = {first, second, third};
    for (int i = 0; i < 3; ++i)
        if (StringUtil::equals(value, words[i], false))
            return i;
    return -1;
}

} // namespace

void readComponentProperties(VisualComponent* component, const std::string& text)
{
    // A null component is left untouched and nothing is read.
    if (!component)
        return;
    std::string value;
    int number = 0;
    if (readQuotedAttribute(text, "name", value, '=', ';'))
        component->setName(value);
    if (readIntAttribute(text, "id", number, '=', ';'))
        component->setId(number);
    // x and y are read as integers and widened to the component's float position, so a property
    // text cannot place a component between pixels.
    if (readIntAttribute(text, "x", number, '=', ';'))
        component->setX(static_cast<float>(number));
    if (readIntAttribute(text, "y", number, '=', ';'))
        component->setY(static_cast<float>(number));
    if (readIntAttribute(text, "width", number, '=', ';'))
        component->setWidth(number);
    if (readIntAttribute(text, "height", number, '=', ';'))
        component->setHeight(number);
    if (readQuotedAttribute(text, "tooltip", value, '=', ';'))
        component->setTooltip(LayoutDocument::storeText(value));
}

void readTextComponentProperties(Label* label, const std::string& text)
{
    if (!label)
        return;
    // The place and names are read first, through the same reader a plain component uses. The look
    // of the label follows.
    readComponentProperties(label, text);
    // Tinted is set before any colour is read. A label read this way therefore draws in its one
    // colour, the default 0xFFFFFF when the text has no "color", and never in the font's own
    // colours.
    label->setColourMode(Label::Tinted);
    std::string value;
    int number = 0;
    // A font the catalogue does not hold (yet) leaves the label's font alone.
    if (readQuotedAttribute(text, "font", value, '=', ';'))
        if (BitmapFont* found = ResourceManager::getFont(value))
            label->setFont(found);
    // The colour arrives as a signed decimal integer and is reinterpreted as 0xRRGGBB, so 16711680
    // gives 0xFF0000.
    if (readIntAttribute(text, "color", number, '=', ';'))
        label->setColour(static_cast<std::uint32_t>(number));
    if (readQuotedAttribute(text, "alignh", value, '=', ';')) {
        const int a = keyword(value, "LEFT", "CENTER", "RIGHT");
        if (a >= 0)
            label->setAlignH(a);
    }
    if (readQuotedAttribute(text, "alignv", value, '=', ';')) {
        const int a = keyword(value, "TOP", "CENTER", "BOTTOM");
        if (a >= 0)
            label->setAlignV(a);
    }
    if (readQuotedAttribute(text, "wrap", value, '=', ';')) {
        const int m = keyword(value, "NONE", "TRUNCATE", "WORD");
        if (m >= 0)
            label->setWrapMode(m);
    }
    // Only the low byte is kept: alpha=300 gives 44, and alpha=-1 gives 255.
    if (readIntAttribute(text, "alpha", number, '=', ';'))
        label->setAlpha(static_cast<std::uint8_t>(number & 0xFF));
    // A shadow value other than ON or OFF leaves the shadow as it was.
    if (readQuotedAttribute(text, "shadow", value, '=', ';')) {
        if (StringUtil::equals(value, "ON", false))
            label->setShadow(true);
        else if (StringUtil::equals(value, "OFF", false))
            label->setShadow(false);
    }
    if (readIntAttribute(text, "shadowcolor", number, '=', ';'))
        label->getShadow().colour = static_cast<std::uint32_t>(number);
    if (readIntAttribute(text, "shadowalpha", number, '=', ';'))
        label->getShadow().alpha = static_cast<std::uint8_t>(number & 0xFF);
    // The text is set last, after the font, wrap mode and alignment. An auto-size label therefore
    // fits itself to the new text using the font just read.
    if (readQuotedAttribute(text, "text", value, '=', ';'))
        label->setText(LayoutDocument::storeText(value));
}

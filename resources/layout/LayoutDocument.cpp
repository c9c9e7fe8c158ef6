/*
 * Keeps two parsed XML layout documents in fixed slots and merges each document's top-level
 * elements that carry an "id" into process-wide maps. There is one map per value type, plus one
 * map of template element pointers. Loading a slot first nulls the templates that point into the
 * slot's old document and installs a fresh document. It then parses and merges the file and
 * refills the nulled templates from the other slot where that slot defines them. Entries are only
 * inserted or overwritten, never erased, so the getResource functions can hand out lasting
 * references. A lookup of an unknown id inserts an empty value.
 */
#include "resources/layout/LayoutDocument.h"

#include "compat/win32/path.h"
#include "resources/layout/XmlAttr.h"
#include "resources/properties/PropertyManager.h"
#include "runtime/DebugLog.h"
#include "runtime/GameException.h"
#include "runtime/streams/XMLDocumentFile.h"

#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// A printf-style format: reportXMLMessage receives it together with the file's whole path.
const char* const kReadError = "Error reading main XML file: %s";

// One map per entry type, keyed by the element's "id"; a later merge of the same id overwrites the
// earlier value, which is how the language document overrides the base one.
struct Maps {
    std::unordered_map<std::string, std::string> strings;
    std::unordered_map<std::string, int> integers;
    std::unordered_map<std::string, float> floats;
    std::unordered_map<std::string, bool> booleans;
    std::unordered_map<std::string, Point> points;
    std::unordered_map<std::string, Rect> rects;
    LayoutDocument::StringListMap stringLists;
    LayoutDocument::IntegerListMap integerLists;
    std::unordered_map<std::string, const TiXmlElement*> templates;
};

// A function-local static, so the maps exist on first use regardless of the order in which statics
// of other files are initialised.
Maps& maps()
{
    static Maps theMaps;
    return theMaps;
}

// The maps exist from static initialisation on, before anything looks an entry up.
[[maybe_unused]] const bool mapsMade = (maps(), true);

// Indexed directly by slot number (kBase, kLanguage), so every public entry point checks the slot
// with validSlot first.
std::unique_ptr<TiXmlDocument> slots[2];
// Not owned here; null until setPropertyStore is called.
PropertyManager* store = nullptr;

// Logs and rejects any number other than the two slots, so callers never index slots out of range.
bool validSlot(int slot)
{
    if (slot == LayoutDocument::kBase || slot == LayoutDocument::kLanguage)
        return true;
    DebugLog::instance().log("Layout document slot " + std::to_string(slot) + " does not exist\n");
    return false;
}

// Only the first text child counts; for example, text after a nested element is ignored when text
// also comes before it.
const TiXmlText* firstText(const TiXmlElement* element)
{
    for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlText* text = child->ToText())
            return text;
    }
    return nullptr;
}

// A leading "#" reads hexadecimal: "#ff" gives 255, while "#" alone or "#zz" gives 0. Otherwise
// sscanf reads decimal and stops at the first non-digit, so "12px" gives 12 and "px" gives 0.
int readInteger(const std::string& text)
{
    if (!text.empty() && text[0] == '#') {
        unsigned hex = 0;
        return std::sscanf(text.c_str(), "#%x", &hex) == 1 ? static_cast<int>(hex) : 0;
    }
    int number = 0;
    return std::sscanf(text.c_str(), "%d", &number) == 1 ? number : 0;
}

// The typed tags that may hold either a value (text) or, when empty, act as a template.
bool isValueTag(const std::string& tag)
{
    return tag == "Integer" || tag == "Float" || tag == "Boolean";
}

// Whether an element with an "id" becomes a template: any tag other than the typed ones, and the
// typed value tags other than "String" when they hold no text.
bool isTemplate(const TiXmlElement* element)
{
    const std::string& tag = element->ValueStr();
    if (tag == "StringVector" || tag == "IntegerVector" || tag == "Rectangle" || tag == "Point" || tag == "String")
        return false;
    return !isValueTag(tag) || !firstText(element);
}

// Dispatches on the tag; the branch order matters because isTemplate must be tested before the
// typed value tags read their text.
void mergeEntry(const TiXmlElement* element, const std::string& id)
{
    Maps& m = maps();
    const std::string& tag = element->ValueStr();
    if (tag == "StringVector") {
        LayoutDocument::readStringVector(element, m.stringLists);
    } else if (tag == "IntegerVector") {
        LayoutDocument::readIntegerVector(element, m.integerLists);
    } else if (tag == "Rectangle") {
        Rect rect;
        XmlAttr::getInt(element, "x", rect.x);
        XmlAttr::getInt(element, "y", rect.y);
        XmlAttr::getInt(element, "width", rect.width);
        XmlAttr::getInt(element, "height", rect.height);
        // The existing map entry is updated in place through copyFrom, so references already
        // handed out by getResourceRect see the new rectangle.
        m.rects[id].copyFrom(rect);
    } else if (tag == "Point") {
        Point point;
        XmlAttr::getInt(element, "x", point.x);
        XmlAttr::getInt(element, "y", point.y);
        m.points[id] = point;
    } else if (isTemplate(element)) {
        // The pointer targets an element owned by the slot's document, so it is only valid while
        // that document lives; replaceDocument and unloadAll null it before the document goes.
        m.templates[id] = element;
    } else if (tag == "String") {
        const TiXmlText* text = firstText(element);
        // A String without text still becomes an empty string entry, never a template.
        m.strings[id] = text ? LayoutDocument::unescapeText(text->ValueStr()) : std::string();
    } else {
        // A typed value tag that is not a template has a text node.
        const std::string& text = firstText(element)->ValueStr();
        if (tag == "Integer") {
            m.integers[id] = readInteger(text);
        } else if (tag == "Float") {
            float number = 0;
            m.floats[id] = std::sscanf(text.c_str(), "%f", &number) == 1 ? number : 0.0f;
        } else {
            // Only the exact words 0, false, no and off read as false; the comparison is
            // case-sensitive, so "False" or "yes" read as true.
            m.booleans[id] = !(text == "0" || text == "false" || text == "no" || text == "off");
        }
    }
}

// Only direct children of the root that carry an "id" become entries; nested elements are reached
// only through their template.
void mergeDocument(const TiXmlDocument& document)
{
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return;
    for (const TiXmlElement* element = root->FirstChildElement(); element; element = element->NextSiblingElement()) {
        const char* id = element->Attribute("id");
        if (!id)
            continue;
        mergeEntry(element, id);
    }
}

// The template of `id` that `document` defines (the last one, as a merge would leave it), or null.
const TiXmlElement* templateIn(const TiXmlDocument* document, const std::string& id)
{
    const TiXmlElement* root = document ? document->RootElement() : nullptr;
    const TiXmlElement* found = nullptr;
    for (const TiXmlElement* element = root ? root->FirstChildElement() : nullptr; element;
         element = element->NextSiblingElement()) {
        const char* elementId = element->Attribute("id");
        if (elementId && id == elementId && isTemplate(element))
            found = element;
    }
    return found;
}

// Deletes the slot's document after nulling every template that points into it, and stores a new empty
// document. Returns the identifiers whose templates were dropped.
std::vector<std::string> replaceDocument(int slot)
{
    std::vector<std::string> dropped;
    if (TiXmlDocument* old = slots[slot].get()) {
        for (auto& entry : maps().templates) {
            // GetDocument climbs to the owning document; templates pointing into the other slot's
            // document are left untouched.
            if (entry.second && entry.second->GetDocument() == old) {
                entry.second = nullptr;
                dropped.push_back(entry.first);
            }
        }
    }
    // The slot holds a document from here on even if reading fails later, so loadAll without force
    // will not reload it.
    slots[slot] = std::make_unique<TiXmlDocument>();
    return dropped;
}

// Dropped templates that the new document did not define again come from the other document, which
// holds the only other element they can mean.
void refreshDropped(int slot, const std::vector<std::string>& dropped)
{
    // The slot passed in has already been validated, so the other slot is simply the remaining one
    // of the two.
    const TiXmlDocument* other =
        slots[slot == LayoutDocument::kBase ? LayoutDocument::kLanguage : LayoutDocument::kBase].get();
    for (const std::string& id : dropped) {
        // A non-null entry here means the new document defined the id again, and that definition
        // wins.
        const TiXmlElement*& entry = maps().templates[id];
        if (!entry)
            entry = templateIn(other, id);
    }
}

// A document the game cannot read is told by its whole path: the player looks for it from wherever
// they are, not from the folder the game runs in.
std::string wholePath(const std::string& path)
{
    std::error_code ignored;
    // The error_code overload does not throw; on failure it yields an empty path, and the host
    // path is used as it stands.
    const std::filesystem::path whole = std::filesystem::absolute(compat::hostPath(path), ignored);
    return whole.empty() ? compat::hostPath(path) : whole.lexically_normal().string();
}

bool readAndMerge(int slot, const std::string& path)
{
    TiXmlDocument& document = *slots[slot];
    if (!loadXMLDocument(document, path, kReadError, false)) {
        reportXMLMessage(kReadError, wholePath(path), "STRING_ERROR_READING_XML_HEADER");
        return false;
    }
    // A file can load yet still carry a parse error or lack a root element; both are treated as
    // unreadable.
    if (document.Error() || !document.RootElement()) {
        std::string problem = document.Error() ? document.ErrorDesc() : "no root element";
        DebugLog::instance().log("Layout document " + path + ": " + problem + " (row " +
                                 std::to_string(document.ErrorRow()) + ", column " +
                                 std::to_string(document.ErrorCol()) + ")\n");
        reportXMLMessage(kReadError, wholePath(path), "STRING_ERROR_READING_XML_HEADER");
        // A half-parsed document is not merged: its entries would depend on where the damage starts.
        document.Clear();
        return false;
    }
    mergeDocument(document);
    return true;
}

// try_emplace default-constructs a missing entry. References into an unordered_map survive later
// insertions and rehashing, and nothing erases entries, so the returned reference lasts for the
// process.
template <typename Map> typename Map::mapped_type& entry(Map& map, const std::string& id)
{
    return map.try_emplace(id).first->second;
}

} // namespace

// Returns a reference to the stored pointer, so a caller that keeps it sees later reloads change
// it, including to null.
const TiXmlElement* const& findLayoutElement(const std::string& id)
{
    return maps().templates.try_emplace(id, nullptr).first->second;
}

const std::string& getResourceString(const std::string& id)
{
    return entry(maps().strings, id);
}

// The int, float and bool lookups give the empty value explicitly (0, 0.0f, false).
const int& getResourceInt(const std::string& id)
{
    return maps().integers.try_emplace(id, 0).first->second;
}

const float& getResourceFloat(const std::string& id)
{
    return maps().floats.try_emplace(id, 0.0f).first->second;
}

const bool& getResourceBool(const std::string& id)
{
    return maps().booleans.try_emplace(id, false).first->second;
}

const Point& getResourcePoint(const std::string& id)
{
    return entry(maps().points, id);
}

const Rect& getResourceRect(const std::string& id)
{
    return entry(maps().rects, id);
}

const LayoutStringList& getResourceList(const std::string& id)
{
    return entry(maps().stringLists, id);
}

const LayoutIntegerList& getResourceVector(const std::string& id)
{
    return entry(maps().integerLists, id);
}

namespace LayoutDocument {

void setPropertyStore(PropertyManager* newStore)
{
    store = newStore;
}

PropertyManager* propertyStore()
{
    return store;
}

std::string storeText(const std::string& id)
{
    // With no store, or with a store lacking the id, the id itself is returned.
    return propertyText(store, id, id);
}

void loadAll(bool force)
{
    // Both documents load in order, so language entries overwrite base entries with the same id.
    if (force || (!slots[kBase] && !slots[kLanguage])) {
        load(kBase, "BASE_XML_DOCUMENT");
        load(kLanguage, "LANG_XML_DOCUMENT");
    }
}

void load(int slot, const std::string& propertyId)
{
    if (!validSlot(slot))
        return;
    std::vector<std::string> dropped = replaceDocument(slot);
    // If getString throws for a missing id, the catch still refills the dropped templates from the
    // other slot before rethrowing; otherwise they would stay null.
    try {
        if (!store)
            throw GameTextException(0, "ID not found: %s\n", propertyId.c_str());
        readAndMerge(slot, store->getString(propertyId));
    } catch (...) {
        refreshDropped(slot, dropped);
        throw;
    }
    refreshDropped(slot, dropped);
}

bool loadFile(int slot, const std::string& path)
{
    if (!validSlot(slot))
        return false;
    std::vector<std::string> dropped = replaceDocument(slot);
    bool merged = readAndMerge(slot, path);
    refreshDropped(slot, dropped);
    return merged;
}

void unloadAll()
{
    // Every template is nulled, since each one points into one of the two documents about to be
    // deleted.
    for (auto& entry : maps().templates)
        entry.second = nullptr;
    slots[kBase].reset();
    slots[kLanguage].reset();
}

const TiXmlDocument* document(int slot)
{
    return validSlot(slot) ? slots[slot].get() : nullptr;
}

std::string unescapeText(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            result += text[i];
            continue;
        }
        // Example: "ab\" returns "", not "ab".
        if (i + 1 == text.size())
            return std::string();
        switch (text[++i]) {
        case '+': result += '&'; break;
        case '\\': result += '\\'; break;
        case 'g': result += '>'; break;
        case 'l': result += '<'; break;
        case 'n': result += '\n'; break;
        case 'r': result += '\r'; break;
        case 't': result += '\t'; break;
        // An unknown escape is dropped with its backslash: "a\qb" gives "ab".
        default: break;
        }
    }
    return result;
}

void readStringVector(const TiXmlElement* element, StringListMap& map)
{
    LayoutStringList list;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const TiXmlText* text = firstText(child);
        list.push_back(text ? unescapeText(text->ValueStr()) : std::string());
    }
    const char* id = element->Attribute("id");
    // An element without an "id" is stored under the empty key.
    map[id ? id : ""] = std::move(list);
}

void readIntegerVector(const TiXmlElement* element, IntegerListMap& map)
{
    LayoutIntegerList list;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const TiXmlText* text = firstText(child);
        list.push_back(text ? readInteger(text->ValueStr()) : 0);
    }
    const char* id = element->Attribute("id");
    map[id ? id : ""] = std::move(list);
}

const TiXmlElement* peekLayoutElement(const std::string& id)
{
    // Uses find, not try_emplace, so the attribute readers can probe ids without adding empty
    // entries.
    auto found = maps().templates.find(id);
    return found == maps().templates.end() ? nullptr : found->second;
}

const std::string* peekResourceString(const std::string& id)
{
    auto found = maps().strings.find(id);
    return found == maps().strings.end() ? nullptr : &found->second;
}

} // namespace LayoutDocument

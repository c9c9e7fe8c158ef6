/*
 * Reads property files into typed maps keyed by identifier. loadProperties reads default.uprop,
 * then chooses language, country and look from registry values, ignoring values that are not plain
 * names. It then reads the matching language file and look file, each either plain or under a
 * scrambled ".!" name. Member getters throw GameTextException("ID not found") for unknown ids,
 * while the find functions and the free helpers return null, a fallback or an empty list instead.
 */
#include "resources/properties/PropertyManager.h"

#include "resources/settings/RegistryString.h"
#include "runtime/DebugLog.h"
#include "runtime/GameException.h"
#include "runtime/containers/Buffer.h"
#include "runtime/scramble/ScrambleTable.h"

#include <algorithm>
#include <vector>

namespace {

// Shared by every typed getter, so every missing id throws the same "ID not found" text.
template <typename Map> typename Map::mapped_type& lookup(Map& map, const std::string& id)
{
    auto found = map.find(id);
    if (found == map.end())
        throw GameTextException(0, "ID not found: %s\n", id.c_str());
    return found->second;
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isLetters(const std::string& text)
{
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

// The registry's choice goes into a file name, and the registry is the user's to edit: only a plain
// name is taken (two letters for language and country), anything else falls back to the default.
std::string chosenName(const std::string& stored, const std::string& fallback, bool twoLetters)
{
    // An empty registry value falls back silently; only a rejected non-empty value is logged.
    if (stored.empty())
        return fallback;
    // Language and country must be exactly two ASCII letters ("de" passes, "deu" does not). The
    // look must be letters, digits or underscores, so "../x" is refused.
    bool plain =
        twoLetters ? stored.size() == 2 && isLetters(stored) : std::all_of(stored.begin(), stored.end(), isNameChar);
    if (plain)
        return stored;
    DebugLog::instance().log("Ignoring the registry's choice \"" + stored + "\"; using \"" + fallback + "\"\n");
    return fallback;
}

} // namespace

PropertyManager::PropertyManager(ResourceQueue* resourceManager) : resourceManager(resourceManager) {}

PropertyManager::~PropertyManager()
{
    // In key order, the strings first.
    for (auto& entry : stringArrays)
        entry.second.reset();
    for (auto& entry : integerArrays)
        entry.second.reset();
}

// The archive is asked first; the file system is consulted when there is no archive or the archive
// lacks the path.
int PropertyManager::fileExists(Archive* archive, const std::string& path)
{
    if (archive != nullptr && archive->holdsFile(path))
        return 1;
    return ::fileExists(path) ? 1 : 0;
}

int PropertyManager::loadFile(Archive* archive, const std::string& path, int scrambled)
{
    Buffer buffer;
    if (!Buffer::loadFile(archive, path, buffer))
        return 0;
    // Unscrambled in place before copying, so parse sees plain text.
    if (scrambled)
        scrambleBuffer(buffer.data, buffer.size);
    // parse takes a C string, so the buffer is copied and a terminating NUL is appended.
    std::vector<char> text(buffer.data, buffer.data + buffer.size);
    text.push_back('\0');
    // The reader must not keep pointing into the text once it is gone.
    int result;
    try {
        result = parse(text.data());
    } catch (...) {
        readPosition = "";
        throw;
    }
    readPosition = "";
    // Any nonzero result from parse counts as success.
    return result != 0 ? 1 : 0;
}

// Tries the plain path, then the same path with ".!" appended; `scrambled` reports which one was
// found. Throws when neither exists.
std::string PropertyManager::findPropertyFile(Archive* archive, const std::string& path, int& scrambled)
{
    scrambled = 0;
    // Records the path asked for, even when the scrambled name is the one found.
    fileTriedLast = path;
    if (fileExists(archive, path))
        return path;
    std::string scrambledPath = path + ".!";
    if (!fileExists(archive, scrambledPath))
        throw GameTextException(0, "ERROR: Could not find property files\n");
    scrambled = 1;
    return scrambledPath;
}

// Any load failure becomes an exception.
void PropertyManager::loadOrThrow(Archive* archive, const std::string& path, int scrambled)
{
    fileTriedLast = path;
    if (!loadFile(archive, path, scrambled))
        throw GameTextException(0, "Coulnd't find property data: %s\n", path.c_str());
}

int PropertyManager::loadProperties(Archive* archive, const std::string& directory, const std::string& defaultLanguage,
                                    const std::string& defaultCountry, const std::string& defaultLookAndFeel)
{
    int scrambled = 0;
    // The default file must exist, since it supplies RES_REGISTRY_ROOT below; getString throws if
    // it lacks that id.
    std::string path = findPropertyFile(archive, directory + "default.uprop", scrambled);
    loadOrThrow(archive, path, scrambled);

    // Destroying the three values writes back what they read, so afterwards each exists below the
    // root (empty when it was absent).
    std::string root = getString("RES_REGISTRY_ROOT");
    RegistryString storedLanguage(root + "language", "", 0, HKEY_CURRENT_USER);
    RegistryString storedCountry(root + "country", "", 0, HKEY_CURRENT_USER);
    RegistryString storedLook(root + "lookandfeel", "", 0, HKEY_CURRENT_USER);
    std::string chosenLanguage = chosenName(storedLanguage.get(), defaultLanguage, true);
    std::string chosenCountry = chosenName(storedCountry.get(), defaultCountry, true);
    std::string chosenLook = chosenName(storedLook.get(), defaultLookAndFeel, false);

    if (chosenLanguage != language || chosenCountry != country) {
        // Example: directory "data/", language "en" and country "US" give the prefix
        // "data/prop_en-US_", and the language file "data/prop_en-US_NORMAL.uprop" or its ".!"
        // form.
        std::string prefix = directory + "prop_" + chosenLanguage + "-" + chosenCountry + "_";
        path = findPropertyFile(archive, prefix + "NORMAL" + ".uprop", scrambled);
        loadOrThrow(archive, path, scrambled);
        // The look file has no scrambled name of its own: it is read under its plain name with the
        // language file's scrambling.
        if (chosenLook != lookAndFeel)
            loadOrThrow(archive, prefix + chosenLook + ".uprop", scrambled);
    }
    // Always 1: every failure on the way throws instead.
    return 1;
}

const std::string& PropertyManager::getString(const std::string& id)
{
    return lookup(stringValues, id);
}

int PropertyManager::getInteger(const std::string& id)
{
    return lookup(integerValues, id);
}

double PropertyManager::getDouble(const std::string& id)
{
    return lookup(doubleValues, id);
}

int PropertyManager::getBoolean(const std::string& id)
{
    return lookup(booleanValues, id);
}

int PropertyManager::getLong(const std::string& id)
{
    return lookup(longValues, id);
}

const ColorValue& PropertyManager::getColor(const std::string& id)
{
    return lookup(colorValues, id);
}

const PointValue& PropertyManager::getPoint(const std::string& id)
{
    return lookup(pointValues, id);
}

const RectangleValue& PropertyManager::getRectangle(const std::string& id)
{
    return lookup(rectangleValues, id);
}

// The array stays owned by the map; the raw pointer is valid while the entry exists.
PropertyManager::IntegerArray* PropertyManager::getArrayInteger(const std::string& id)
{
    return lookup(integerArrays, id).get();
}

PropertyManager::StringArray* PropertyManager::getArrayString(const std::string& id)
{
    return lookup(stringArrays, id).get();
}

// A non-throwing presence test, returning 1 or 0.
int PropertyManager::hasString(const std::string& id)
{
    return stringValues.count(id) != 0 ? 1 : 0;
}

// Returns a pointer into the map, or null for an unknown id, instead of throwing.
const std::string* PropertyManager::findString(const std::string& id) const
{
    auto found = stringValues.find(id);
    return found != stringValues.end() ? &found->second : nullptr;
}

const PropertyManager::StringArray* PropertyManager::findArrayString(const std::string& id) const
{
    auto found = stringArrays.find(id);
    return found != stringArrays.end() ? found->second.get() : nullptr;
}

const PropertyManager::IntegerArray* PropertyManager::findArrayInteger(const std::string& id) const
{
    auto found = integerArrays.find(id);
    return found != integerArrays.end() ? found->second.get() : nullptr;
}

// A null store throws the same "ID not found" text as a missing id.
int propertyInteger(PropertyManager* store, const std::string& id)
{
    if (store == nullptr)
        throw GameTextException(0, "ID not found: %s\n", id.c_str());
    return store->getInteger(id);
}

// Null store and missing id both give the fallback.
std::string propertyText(const PropertyManager* store, const std::string& id, const std::string& fallback)
{
    const std::string* text = store != nullptr ? store->findString(id) : nullptr;
    return text != nullptr ? *text : fallback;
}

std::vector<std::string> propertyTexts(const PropertyManager* store, const std::string& id)
{
    std::vector<std::string> texts;
    // Elements for which elementAt returns null are skipped, so the result can be shorter than the
    // array; it is empty for a null store or an unknown id.
    if (const PropertyManager::StringArray* list = store != nullptr ? store->findArrayString(id) : nullptr)
        for (unsigned i = 0; i < list->size(); ++i)
            if (const std::string* text = list->elementAt(i))
                texts.push_back(*text);
    return texts;
}

// Copies the array's integers; empty for a null store or an unknown id.
std::vector<int> propertyIntegers(const PropertyManager* store, const std::string& id)
{
    std::vector<int> values;
    if (const PropertyManager::IntegerArray* list = store != nullptr ? store->findArrayInteger(id) : nullptr)
        for (unsigned i = 0; i < list->size(); ++i)
            values.push_back(list->elementAt(i));
    return values;
}

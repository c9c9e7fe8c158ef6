#include "compat/win32/registry/RegistryFile.h"

#include "compat/win32/hexdigit.h"
#include "compat/win32/hook_points.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace compat {

bool (*win32::hooks::checkRegistrySize)() = nullptr;

const char* const kRegistryRootNames[kRegistryRootCount] = {
    "HKEY_CLASSES_ROOT",     "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

namespace {

const DWORD kDword = 4;  // REG_DWORD
const DWORD kString = 1; // REG_SZ

const char kHeader[] = "; Quarrytide registry. Edit only while the game is not running.\n";

char foldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isRootName(const std::string& name)
{
    for (const char* root : kRegistryRootNames)
        if (name == root)
            return true;
    return false;
}

void appendQuoted(std::string& out, const std::string& text)
{
    out += '"';
    for (unsigned char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// Reads a quoted string starting at line[pos]; on success pos is just past the closing quote.
bool readQuoted(const std::string& line, size_t& pos, std::string& out)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    out.clear();
    for (size_t i = pos + 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            pos = i + 1;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= line.size())
            return false;
        char e = line[i];
        if (e == '\\' || e == '"') {
            out += e;
        } else if (e == 'x' && i + 2 < line.size() && hexDigitValue(line[i + 1]) >= 0 &&
                   hexDigitValue(line[i + 2]) >= 0) {
            out += static_cast<char>(hexDigitValue(line[i + 1]) * 16 + hexDigitValue(line[i + 2]));
            i += 2;
        } else {
            return false;
        }
    }
    return false;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

void skipBlanks(const std::string& line, size_t& pos)
{
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
}

// The line without the blanks (and a carriage return) at either end.
std::string trimLine(const std::string& line)
{
    size_t first = 0, last = line.size();
    while (first < last && isBlank(line[first]))
        ++first;
    while (last > first && (isBlank(line[last - 1]) || line[last - 1] == '\r'))
        --last;
    return line.substr(first, last - first);
}

bool parseValueLine(const std::string& line, RegistryValue& value)
{
    size_t pos = 0;
    if (!readQuoted(line, pos, value.name))
        return false;
    skipBlanks(line, pos);
    if (pos >= line.size() || line[pos] != '=')
        return false;
    ++pos;
    skipBlanks(line, pos);
    if (line.compare(pos, 6, "dword:") == 0) {
        pos += 6;
        size_t digits = line.size() - pos;
        if (digits < 1 || digits > 8)
            return false;
        DWORD number = 0;
        for (; pos < line.size(); ++pos) {
            int d = hexDigitValue(line[pos]);
            if (d < 0)
                return false;
            number = number * 16 + static_cast<DWORD>(d);
        }
        value.type = kDword;
        value.number = number;
        return true;
    }
    if (!readQuoted(line, pos, value.text) || pos != line.size())
        return false;
    value.type = kString;
    return true;
}

// The name with ASCII letters folded: the indexes' key.
std::string foldedName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = foldCase(c);
    return folded;
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i]))
            return false;
    return true;
}

// Case-insensitive name order, byte by byte as unsigned values.
bool foldedLess(std::string_view a, std::string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        unsigned char x = static_cast<unsigned char>(foldCase(a[i]));
        unsigned char y = static_cast<unsigned char>(foldCase(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

// The first of names joined by backslashes.
std::string_view firstName(const std::string& names)
{
    return std::string_view(names).substr(0, names.find('\\'));
}

// The names of a normalized path.
std::vector<std::string_view> splitNames(const std::string& path)
{
    std::vector<std::string_view> names;
    for (size_t start = 0; start < path.size();) {
        const size_t end = std::min(path.find('\\', start), path.size());
        names.push_back(std::string_view(path).substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// The names from `first` on, joined by backslashes.
std::string joinNames(const std::vector<std::string_view>& names, size_t first)
{
    std::string joined;
    for (size_t i = first; i < names.size(); ++i) {
        if (i > first)
            joined += '\\';
        joined.append(names[i]);
    }
    return joined;
}

// The characters the text spends on a quoted string, a value's line and a key's line.
size_t quotedSize(const std::string& text)
{
    size_t size = 2;
    for (unsigned char c : text)
        size += (c == '\\' || c == '"') ? 2 : (c < 0x20 || c == 0x7F) ? 4 : 1;
    return size;
}

size_t valueLineSize(const RegistryValue& value)
{
    // "name"=dword:XXXXXXXX or "name"="text", and the line's end.
    return quotedSize(value.name) + 1 + (value.type == kDword ? 14 : quotedSize(value.text)) + 1;
}

// The text of a skipped line as the report keeps it: the start of it.
std::string keptLineText(const std::string& line)
{
    if (line.size() <= RegistryFile::kKeptLineText)
        return line;
    return line.substr(0, RegistryFile::kKeptLineText) + "...";
}

} // namespace

bool sameRegistryName(const std::string& a, const std::string& b)
{
    return sameName(a, b);
}

std::string RegistryKey::path() const
{
    std::vector<const RegistryKey*> chain;
    for (const RegistryKey* key = this; key->parent != nullptr; key = key->parent)
        chain.push_back(key);
    std::string path;
    path.reserve(pathLength);
    for (auto key = chain.rbegin(); key != chain.rend(); ++key) {
        if (!path.empty())
            path += '\\';
        path += (*key)->names;
    }
    return path;
}

const RegistryValue* RegistryKey::findValue(const std::string& name) const
{
    auto found = valueIndex.find(foldedName(name));
    return found != valueIndex.end() ? &values_[found->second] : nullptr;
}

bool RegistryFile::holdsControlBytes(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

bool RegistryFile::nameableKeyPath(const std::string& path)
{
    if (holdsControlBytes(path))
        return false;
    int names = 0;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        if (end - start > kMostKeyNameChars || ++names > kMostKeyDepth + 1)
            return false;
        start = end + 1;
    }
    return true;
}

std::string RegistryFile::normalizePath(const std::string& path)
{
    std::string normal;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start) {
            if (!normal.empty())
                normal += '\\';
            normal.append(path, start, end - start);
        }
        start = end + 1;
    }
    return normal;
}

RegistryFile::RegistryFile() : top(std::make_unique<RegistryKey>()), formatted(std::strlen(kHeader)) {}

RegistryFile RegistryFile::parse(const std::string& text)
{
    RegistryFile file;
    RegistryKey* current = nullptr;
    // A byte-order mark that an editor put before the first line.
    const char bom[] = "\xEF\xBB\xBF";
    size_t pos = text.compare(0, 3, bom) == 0 ? 3 : 0;
    int number = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        ++number;
        std::string line = trimLine(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        auto skip = [&] {
            if (file.unreadable++ == 0)
                file.firstSkipped = UnreadableLine{number, keptLineText(line)};
        };
        if (line[0] == '[') {
            current = nullptr;
            if (line.size() < 2 || line.back() != ']') {
                skip();
                continue;
            }
            std::string path = normalizePath(line.substr(1, line.size() - 2));
            if (!isRootName(path.substr(0, path.find('\\'))) || !nameableKeyPath(path)) {
                skip();
                continue;
            }
            bool created = false;
            current = file.locate(path, Make::PartOfText, created);
            continue;
        }
        RegistryValue value;
        if (current == nullptr || !parseValueLine(line, value)) {
            skip();
            continue;
        }
        file.store(*current, value);
    }
    file.checkSize();
    return file;
}

std::string RegistryFile::format() const
{
    // The keys the text names, in the order they became such keys, so that the text read back names
    // them in the same order.
    std::vector<const RegistryKey*> named;
    std::vector<const RegistryKey*> pending{top.get()};
    while (!pending.empty()) {
        const RegistryKey* key = pending.back();
        pending.pop_back();
        if (textSize(*key) > 0)
            named.push_back(key);
        for (const auto& child : key->children)
            pending.push_back(child.get());
    }
    std::sort(named.begin(), named.end(),
              [](const RegistryKey* a, const RegistryKey* b) { return a->writtenSince < b->writtenSince; });
    std::string out = kHeader;
    out.reserve(formatted);
    for (const RegistryKey* key : named) {
        out += "\n[";
        out += key->path();
        out += "]\n";
        for (const RegistryValue& value : key->values()) {
            appendQuoted(out, value.name);
            out += '=';
            if (value.type == kDword) {
                char number[16];
                std::snprintf(number, sizeof number, "dword:%08X", static_cast<unsigned>(value.number));
                out += number;
            } else {
                appendQuoted(out, value.text);
            }
            out += '\n';
        }
    }
    return out;
}

void RegistryFile::forgetUnreadable()
{
    unreadable = 0;
    firstSkipped = UnreadableLine{};
}

std::size_t RegistryFile::textSize(const RegistryKey& key) const
{
    // A key held in memory is not in the text, and a key with sub-keys in the text and no values is implied
    // by the lines of the keys below it.
    if (key.parent == nullptr || key.held || (key.values_.empty() && key.children.size() > key.heldChildren))
        return 0;
    return key.pathLength + 4 + key.valueBytes; // "\n[" path "]\n", then the values' lines
}

void RegistryFile::changed(RegistryKey& key, std::size_t sizeBefore)
{
    const std::size_t sizeAfter = textSize(key);
    formatted = formatted - sizeBefore + sizeAfter;
    if (sizeBefore == 0 && sizeAfter > 0)
        key.writtenSince = ++clock;
}

void RegistryFile::checkSize() const
{
#ifdef NDEBUG
    if (win32::hooks::checkRegistrySize == nullptr || !win32::hooks::checkRegistrySize())
        return;
#endif
    const std::size_t written = format().size();
    if (written == formatted)
        return;
    // A size kept wrong lets a write outgrow the limit the file is read back with, or refuses one that
    // fits: stop where the slip shows, not where the file is next read.
    std::fprintf(stderr, "Registry contents keep %zu as the length of their text, which is %zu characters\n", formatted,
                 written);
    std::abort();
}

RegistryKey& RegistryFile::attach(RegistryKey& parent, std::string names, bool hold)
{
    // A key of the text below a held one makes that one part of the text too, as its line implies it.
    if (!hold && parent.held)
        release(parent);
    const std::size_t parentBefore = textSize(parent);
    auto made = std::make_unique<RegistryKey>();
    RegistryKey& key = *made;
    key.parent = &parent;
    key.held = hold;
    if (hold)
        ++parent.heldChildren;
    key.pathLength = (parent.parent != nullptr ? parent.pathLength + 1 : 0) + names.size();
    key.names = std::move(names);
    const std::string_view first = firstName(key.names);
    if (parent.inOrder && !parent.children.empty() && !foldedLess(firstName(parent.children.back()->names), first))
        parent.inOrder = false;
    parent.childIndex.emplace(foldedName(first), &key);
    parent.children.push_back(std::move(made));
    changed(parent, parentBefore);
    changed(key, 0);
    return key;
}

void RegistryFile::release(RegistryKey& key)
{
    // From the key up to the first key of the text: each stops being held, and the one above counts it as
    // a sub-key in the text (a held key above has no values, so it is implied and adds nothing itself).
    for (RegistryKey* held = &key; held->held; held = held->parent) {
        RegistryKey& parent = *held->parent;
        const std::size_t parentBefore = textSize(parent);
        held->held = false;
        --parent.heldChildren;
        changed(*held, 0);
        changed(parent, parentBefore);
    }
}

RegistryKey& RegistryFile::split(RegistryKey& key, std::size_t count)
{
    // The key object stays where its parent's index finds it and becomes the upper part; the rest of
    // its names, its values and its sub-keys move to a new key below it. Neither part changes the text:
    // the upper one is implied by the lower one, which keeps its path.
    std::size_t cutAt = 0;
    for (std::size_t name = 0; name < count; ++name)
        cutAt = key.names.find('\\', cutAt + (name > 0 ? 1 : 0));
    auto lower = std::make_unique<RegistryKey>();
    lower->parent = &key;
    lower->names = key.names.substr(cutAt + 1);
    lower->pathLength = key.pathLength;
    lower->writtenSince = key.writtenSince;
    lower->values_ = std::move(key.values_);
    lower->valueBytes = key.valueBytes;
    lower->valueIndex = std::move(key.valueIndex);
    lower->children = std::move(key.children);
    lower->childIndex = std::move(key.childIndex);
    lower->inOrder = key.inOrder;
    lower->held = key.held;
    lower->heldChildren = key.heldChildren;
    for (const auto& child : lower->children)
        child->parent = lower.get();

    key.pathLength -= lower->names.size() + 1;
    key.names.resize(cutAt);
    key.writtenSince = 0;
    key.values_.clear();
    key.valueBytes = 0;
    key.valueIndex.clear();
    key.children.clear();
    key.childIndex.clear();
    key.inOrder = true;
    key.heldChildren = lower->held ? 1 : 0;
    key.childIndex.emplace(foldedName(firstName(lower->names)), lower.get());
    key.children.push_back(std::move(lower));
    ++splits;
    return key;
}

RegistryKey* RegistryFile::locate(const std::string& path, Make make, bool& created)
{
    const bool create = make != Make::Nothing;
    const bool hold = make == Make::Held;
    const std::vector<std::string_view> names = splitNames(path);
    RegistryKey* key = top.get();
    std::size_t next = 0; // the first name of `names` below `key`
    while (next < names.size()) {
        auto found = key->childIndex.find(foldedName(names[next]));
        if (found == key->childIndex.end()) {
            if (!create)
                return nullptr;
            created = true;
            return &attach(*key, joinNames(names, next), hold);
        }
        RegistryKey* child = found->second;
        // The child's further names, each an implied key, must match the path's as far as it goes.
        const std::string_view held = child->names;
        std::size_t matched = 1;
        for (std::size_t at = held.find('\\'); at != std::string_view::npos; ++matched) {
            const std::size_t end = std::min(held.find('\\', at + 1), held.size());
            if (next + matched == names.size())
                return &split(*child, matched); // the path ends at one of the implied keys
            if (!sameName(held.substr(at + 1, end - at - 1), names[next + matched])) {
                if (!create)
                    return nullptr;
                created = true;
                RegistryKey& upper = split(*child, matched);
                return &attach(upper, joinNames(names, next + matched), hold);
            }
            at = end < held.size() ? end : std::string_view::npos;
        }
        next += matched;
        key = child;
    }
    return key != top.get() ? key : nullptr;
}

RegistryKey* RegistryFile::findKeySplitting(const std::string& path)
{
    const std::uint64_t splitsBefore = splits;
    bool created = false;
    RegistryKey* key = locate(path, Make::Nothing, created);
    if (splits != splitsBefore)
        checkSize();
    return key;
}

RegistryKey& RegistryFile::createKey(const std::string& path, bool& created)
{
    const std::uint64_t splitsBefore = splits;
    RegistryKey* key = locate(path, Make::PartOfText, created);
    if (created || splits != splitsBefore)
        checkSize();
    return key != nullptr ? *key : *top;
}

RegistryKey& RegistryFile::holdKey(const std::string& path, bool& created)
{
    const std::uint64_t splitsBefore = splits;
    RegistryKey* key = locate(path, Make::Held, created);
    if (created || splits != splitsBefore)
        checkSize();
    return key != nullptr ? *key : *top;
}

bool RegistryFile::setValue(RegistryKey& key, const RegistryValue& value)
{
    const bool stored = store(key, value);
    if (stored)
        checkSize();
    return stored;
}

bool RegistryFile::store(RegistryKey& key, const RegistryValue& value)
{
    // A held key has no values: this one is new, and brings the key into the text.
    if (key.held)
        release(key);
    const std::size_t before = textSize(key);
    const std::string folded = foldedName(value.name);
    auto found = key.valueIndex.find(folded);
    if (found != key.valueIndex.end()) {
        RegistryValue& existing = key.values_[found->second];
        if (existing.type == value.type &&
            (value.type == kDword ? existing.number == value.number : existing.text == value.text))
            return false;
        key.valueBytes -= valueLineSize(existing);
        existing.type = value.type;
        existing.number = value.number;
        existing.text = value.text;
        key.valueBytes += valueLineSize(existing);
    } else {
        key.valueIndex.emplace(folded, key.values_.size());
        key.values_.push_back(value);
        key.valueBytes += valueLineSize(value);
    }
    changed(key, before);
    return true;
}

std::string RegistryFile::subKeyName(RegistryKey& key, std::size_t index)
{
    if (!key.inOrder) {
        std::sort(key.children.begin(), key.children.end(),
                  [](const auto& a, const auto& b) { return foldedLess(firstName(a->names), firstName(b->names)); });
        key.inOrder = true;
    }
    return std::string(firstName(key.children[index]->names));
}

bool RegistryFile::removeKey(const std::string& path)
{
    RegistryKey* key = findKeySplitting(path);
    if (key == nullptr || !key->children.empty())
        return false;
    const std::size_t before = textSize(*key);
    const std::size_t lastName = key->names.rfind('\\');
    if (lastName != std::string::npos) {
        // The keys its other names implied stay, the last of them now without sub-keys.
        key->pathLength -= key->names.size() - lastName;
        key->names.resize(lastName);
        key->values_.clear();
        key->valueBytes = 0;
        key->valueIndex.clear();
        changed(*key, before);
        checkSize();
        return true;
    }
    RegistryKey& parent = *key->parent;
    const std::size_t parentBefore = textSize(parent);
    formatted -= before;
    if (key->held)
        --parent.heldChildren;
    parent.childIndex.erase(foldedName(firstName(key->names)));
    parent.children.erase(std::find_if(parent.children.begin(), parent.children.end(),
                                       [&](const auto& child) { return child.get() == key; }));
    changed(parent, parentBefore);
    checkSize();
    return true;
}

} // namespace compat

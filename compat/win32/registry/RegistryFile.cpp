#include "compat/win32/registry/RegistryFile.h"

#include "compat/win32/hexdigit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace compat {

const char* const kRegistryRootNames[kRegistryRootCount] = {
    "HKEY_CLASSES_ROOT",     "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

namespace {

const DWORD kDword = 4;  // REG_DWORD
const DWORD kString = 1; // REG_SZ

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

// The name with ASCII letters folded: the index's key.
std::string foldedName(const std::string& name)
{
    std::string folded(name);
    for (char& c : folded)
        c = foldCase(c);
    return folded;
}

// Case-insensitive name order, byte by byte as unsigned values.
bool foldedLess(const std::string& a, const std::string& b)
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

// The text of a skipped line as the report keeps it: the start of it.
std::string keptLineText(const std::string& line)
{
    if (line.size() <= RegistryFile::kKeptLineText)
        return line;
    return line.substr(0, RegistryFile::kKeptLineText) + "...";
}

// Whether every key of the path can be named by a call: no control byte, no name past the registry's
// limit.
bool nameableKeyPath(const std::string& path)
{
    if (RegistryFile::holdsControlBytes(path))
        return false;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        if (end - start > RegistryFile::kMostKeyNameChars)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

bool sameRegistryName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i]))
            return false;
    return true;
}

RegistryValue* RegistryKey::findValue(const std::string& name)
{
    auto found = valueIndex.find(foldedName(name));
    return found != valueIndex.end() ? &values_[found->second] : nullptr;
}

void RegistryKey::addValue(RegistryValue value)
{
    valueIndex.emplace(foldedName(value.name), values_.size());
    values_.push_back(std::move(value));
}

bool RegistryFile::holdsControlBytes(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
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
            current = &file.createKey(path, created);
            continue;
        }
        RegistryValue value;
        if (current == nullptr || !parseValueLine(line, value)) {
            skip();
            continue;
        }
        if (RegistryValue* existing = current->findValue(value.name))
            *existing = value;
        else
            current->addValue(std::move(value));
    }
    return file;
}

std::string RegistryFile::format() const
{
    std::string out = "; Quarrytide registry. Edit only while the game is not running.\n";
    for (const auto& key : keys) {
        out += "\n[" + key->path + "]\n";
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

RegistryKey* RegistryFile::findKey(const std::string& path)
{
    auto found = index.find(foldedName(path));
    return found != index.end() ? found->second : nullptr;
}

RegistryKey& RegistryFile::addKey(const std::string& path)
{
    keys.push_back(std::make_unique<RegistryKey>(path));
    RegistryKey& key = *keys.back();
    index.emplace(foldedName(path), &key);
    size_t cut = path.rfind('\\');
    if (cut != std::string::npos) {
        // The parent was made before its child.
        std::vector<std::string>& siblings = findKey(path.substr(0, cut))->subKeys;
        std::string name = path.substr(cut + 1);
        siblings.insert(std::upper_bound(siblings.begin(), siblings.end(), name, foldedLess), name);
    }
    return key;
}

RegistryKey& RegistryFile::createKey(const std::string& path, bool& created)
{
    // Every key above this one exists too, as in the system registry.
    size_t cut = path.find('\\');
    while (cut != std::string::npos) {
        std::string parent = path.substr(0, cut);
        if (findKey(parent) == nullptr) {
            addKey(parent);
            created = true;
        }
        cut = path.find('\\', cut + 1);
    }
    if (RegistryKey* key = findKey(path))
        return *key;
    created = true;
    return addKey(path);
}

const std::vector<std::string>& RegistryFile::subKeyNames(const std::string& path)
{
    static const std::vector<std::string> none;
    const RegistryKey* key = findKey(path);
    return key != nullptr ? key->subKeys : none;
}

bool RegistryFile::removeKey(const std::string& path)
{
    RegistryKey* key = findKey(path);
    if (key == nullptr || !key->subKeys.empty())
        return false;
    size_t cut = key->path.rfind('\\');
    if (cut != std::string::npos) {
        if (RegistryKey* parent = findKey(key->path.substr(0, cut))) {
            std::vector<std::string>& siblings = parent->subKeys;
            const std::string name = key->path.substr(cut + 1);
            auto found = std::find_if(siblings.begin(), siblings.end(),
                                      [&](const std::string& sibling) { return sameRegistryName(sibling, name); });
            if (found != siblings.end())
                siblings.erase(found);
        }
    }
    index.erase(foldedName(key->path));
    keys.erase(std::find_if(keys.begin(), keys.end(), [&](const auto& held) { return held.get() == key; }));
    return true;
}

} // namespace compat

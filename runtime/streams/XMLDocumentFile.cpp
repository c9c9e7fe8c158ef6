#include "runtime/streams/XMLDocumentFile.h"

#include "compat/win32/path.h"
#include "runtime/DebugLog.h"
#include "runtime/containers/Buffer.h"
#include "runtime/scramble/ScrambleTable.h"
#include "runtime/streams/AtomicFile.h"
#include "runtime/streams/PlayerFile.h"
#include "runtime/strings/DataText.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <system_error>

namespace {

// Who a file that cannot be read or written is told to; without one, only the log hears. The front end
// sets it while the game runs (installFileMessages).
XMLMessageHandler messageHandler = nullptr;

// The files whose failed save the player was told of and that have not been saved since. Saves come
// from the game's thread and from the statistics' background saves alike.
std::mutex toldMutex;
std::set<std::string> toldFailures;

// One name for a file in both its forms.
std::string failureKey(const std::string& path)
{
    std::string key = path;
    const std::string twin = storedTwin("");
    if (!twin.empty() && key.size() > twin.size() && key.compare(key.size() - twin.size(), twin.size(), twin) == 0)
        key.erase(key.size() - twin.size());
    return compat::hostPath(key);
}

// The parser descends one call per nested element, so a damaged or hostile file could exhaust the
// stack. Real documents stay far below this.
constexpr size_t kMaxNesting = 1000;
constexpr size_t kParserOverreach = 16;

size_t skipPast(const std::string& text, size_t from, const char* end)
{
    size_t found = text.find(end, from);
    return found == std::string::npos ? text.size() : found + std::char_traits<char>::length(end);
}

// Whether no element in `text` is nested deeper than `limit`, counting as the parser does: start tags
// open, end tags and "/>" close; comments, CDATA sections, declarations and quoted attribute values are
// skipped. A malformed text may count deeper than the parser would go, never shallower.
bool nestingWithin(const std::string& text, size_t limit)
{
    size_t depth = 0;
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string::npos) {
        if (text.compare(i, 4, "<!--") == 0) {
            i = skipPast(text, i + 4, "-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i = skipPast(text, i + 9, "]]>");
        } else if (text.compare(i, 2, "<?") == 0 || text.compare(i, 2, "<!") == 0) {
            i = skipPast(text, i + 2, ">");
        } else if (text.compare(i, 2, "</") == 0) {
            if (depth > 0)
                --depth;
            i = skipPast(text, i + 2, ">");
        } else {
            size_t j = i + 1;
            for (char quote = 0; j < text.size() && (quote || text[j] != '>'); ++j) {
                if (quote ? text[j] == quote : (text[j] == '"' || text[j] == '\''))
                    quote = quote ? 0 : text[j];
            }
            if (text[j - 1] != '/' && ++depth > limit)
                return false;
            i = j;
        }
    }
    return true;
}

// The file a message about the document or file at `path` names: the stored form where it exists.
std::string shownPath(const std::string& path)
{
    std::error_code ignored;
    const std::string stored = compat::hostPath(storedTwin(path));
    if (std::filesystem::symlink_status(stored, ignored).type() != std::filesystem::file_type::not_found)
        return stored;
    return compat::hostPath(path);
}

// The message's "%s" takes the path the player can look for.
std::string filledMessage(const char* messageFormat, const std::string& path)
{
    return formatDataText(messageFormat ? messageFormat : "%s", {shownPath(path)});
}

} // namespace

void reportXMLMessage(const char* messageFormat, const std::string& path, const char* captionId)
{
    const std::string text = filledMessage(messageFormat, path);
    if (messageHandler)
        messageHandler(text, captionId);
    else
        DebugLog::instance().log(text + "\n");
}

void reportXMLWriteFailure(const char* messageFormat, const std::string& path)
{
    bool tell = false;
    {
        std::lock_guard<std::mutex> lock(toldMutex);
        tell = toldFailures.insert(failureKey(path)).second;
    }
    if (tell) {
        // The handler logs what it shows; so does the fallback without one.
        reportXMLMessage(messageFormat, path, "STRING_ERROR_WRITING_XML_HEADER");
        return;
    }
    DebugLog::instance().log("Not saved again (the player was told): " + filledMessage(messageFormat, path) + "\n");
}

void noteXMLWritten(const std::string& path)
{
    std::lock_guard<std::mutex> lock(toldMutex);
    toldFailures.erase(failureKey(path));
}

void setXMLMessageHandler(XMLMessageHandler handler)
{
    messageHandler = handler;
}

void parseXMLBytes(TiXmlDocument& document, const unsigned char* bytes, size_t count, bool scrambled)
{
    // The parser reads up to a terminating 0 byte, which file bytes do not carry: parse a copy that has
    // one. The parser can also step a few bytes past that terminator (a UTF-8 lead byte just before it
    // makes it take the whole sequence, an entity is compared over its full length), so the copy ends in
    // a run of zeros that keeps every such step inside it.
    std::string text(reinterpret_cast<const char*>(bytes), count);
    if (scrambled)
        scrambleBuffer(reinterpret_cast<unsigned char*>(text.data()), text.size());
    text.append(kParserOverreach, '\0');
    document.Clear();
    if (nestingWithin(text, kMaxNesting))
        document.Parse(text.c_str());
    else
        document.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
}

namespace {

bool loadDocument(TiXmlDocument& document, const std::string& path, const char* messageFormat, bool showMessage,
                  Archive* archive, std::uint64_t limit)
{
    Buffer buffer;
    bool scrambled = Buffer::loadFile(archive, storedTwin(path), buffer, limit);
    if (!scrambled && !Buffer::loadFile(archive, path, buffer, limit)) {
        if (showMessage)
            reportXMLMessage(messageFormat, path, "STRING_ERROR_READING_XML_HEADER");
        return false;
    }
    parseXMLBytes(document, buffer.data, buffer.size, scrambled);
    return true;
}

} // namespace

bool loadXMLDocument(TiXmlDocument& document, const std::string& path, const char* messageFormat, bool showMessage,
                     Archive* archive)
{
    return loadDocument(document, path, messageFormat, showMessage, archive, std::numeric_limits<std::uint64_t>::max());
}

bool loadPlayerXMLDocument(TiXmlDocument& document, const std::string& path, const char* messageFormat)
{
    return loadDocument(document, path, messageFormat, true, nullptr, kPlayerFileLimit);
}

bool saveXMLDocument(const TiXmlDocument& document, const std::string& path, const char* messageFormat,
                     const char* refusalFormat)
{
    // A file the game could not read holds what the player had; writing over it would lose that unseen.
    if (xmlDocumentUnreadable(path)) {
        reportXMLWriteFailure(refusalFormat != nullptr ? refusalFormat : messageFormat, path);
        return false;
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    std::string text = printer.Str();
    scrambleBuffer(reinterpret_cast<unsigned char*>(text.data()), text.size());
    if (!writeFileAtomically(storedTwin(path), text.data(), text.size())) {
        reportXMLWriteFailure(messageFormat, storedTwin(path));
        return false;
    }
    noteXMLWritten(path);
    // Only now that the scrambled form is safely in place may the plain one go.
    std::remove(compat::hostPath(path).c_str());
    return true;
}

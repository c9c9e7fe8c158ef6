// Loading and saving the XML documents of the game (layouts, saved games). A document is saved only in
// scrambled form, under its name followed by ".!"; loading prefers that form and falls back to a plain
// file of the name itself.
#pragma once

#include <cstddef>
#include <string>

class Archive;
class TiXmlDocument;

// How a failed load or save reaches the player: `text` is the caller's message with the path filled in,
// `captionId` the property string for the caption ("STRING_ERROR_READING_XML_HEADER" or
// "STRING_ERROR_WRITING_XML_HEADER"). The game installs one that shows a message box once its property
// store is loaded; without one the text goes to the debug log.
using XMLMessageHandler = void (*)(const std::string& text, const char* captionId);
void setXMLMessageHandler(XMLMessageHandler handler);
// Hands `messageFormat` (one "%s", replaced by `path`) to the installed handler, else to the debug log.
// For callers that find a document unusable after it was read (a parse error). The message names the
// file the game really reads or writes, as a host path (with "/"): the stored, scrambled form
// path + ".!" where that exists, else `path` itself.
void reportXMLMessage(const char* messageFormat, const std::string& path, const char* captionId);

// A save of the player's file at `path` that failed or was refused, with "STRING_ERROR_WRITING_XML_HEADER"
// as the caption. Every attempt is logged in one line; the player is told only at the file's first
// failure of the run, and again at the first one after a save of it worked: a save that fails every
// minute must not fill the screen with boxes. The file is the one `path` names, in either form.
void reportXMLWriteFailure(const char* messageFormat, const std::string& path);
// A save of the file at `path` that worked: its next failure is told again.
void noteXMLWritten(const std::string& path);

// Reads path + ".!" (unscrambled) or else path, from `archive` when it holds the file, and parses it into
// `document`; parse errors stay in the document's error state. False when neither file could be read,
// after reporting `messageFormat` (one "%s" for the path) when `showMessage` is set.
bool loadXMLDocument(TiXmlDocument& document, const std::string& path, const char* messageFormat, bool showMessage,
                     Archive* archive = nullptr);

// loadXMLDocument for a player's document (a saved game, statistics), always told when it fails: a
// stored form larger than kPlayerFileLimit is damaged and not read.
bool loadPlayerXMLDocument(TiXmlDocument& document, const std::string& path, const char* messageFormat);

// Writes the scrambled document to path + ".!" without risking the previous file, then deletes a plain
// file of the name. False after reporting `messageFormat` (as reportXMLWriteFailure does) when it could
// not be written, and when a stored form of the document is on disk but cannot be read: that file is
// left as it is, and the report is `refusalFormat` when given, which can say why.
bool saveXMLDocument(const TiXmlDocument& document, const std::string& path, const char* messageFormat,
                     const char* refusalFormat = nullptr);

// Parses `count` bytes (unscrambled first when `scrambled`) into `document`, replacing its contents.
void parseXMLBytes(TiXmlDocument& document, const unsigned char* bytes, size_t count, bool scrambled);

/*
 * Stores each value under its name in a sorted map of owned PropertiesValue objects and lets the
 * stored value handle its own kind: the getters, setters and assign go through getValue, while
 * define adds a value only for an absent name. write walks the map in name order and emits only
 * saved values, recursing into children. read clears the tree, then rebuilds it through set* and
 * put, passing a depth count down the nested calls so the recursion is bounded.
 */
#include "runtime/properties/Properties.h"

#include "runtime/GameException.h"
#include "runtime/properties/PropertiesValue.h"
#include "runtime/streams/DataReader.h"
#include "runtime/streams/DataWriter.h"
#include "runtime/strings/StringUtils.h"

namespace {

// The tag numbers are the stream form's; readTree accepts 1 to 4 for an entry and stops at 5.
enum Tag : uint8_t { IntTag = 1, FloatTag = 2, StringTag = 3, ChildTag = 4, EndTag = 5 };

const char* const readError = "ERROR reading properties\n";

} // namespace

Properties::Properties() = default;

Properties::~Properties()
{
    clear();
}

bool Properties::has(const std::string& name) const
{
    return values.count(name) != 0;
}

bool Properties::remove(const std::string& name)
{
    return values.erase(name) != 0;
}

void Properties::clear()
{
    values.clear();
}

unsigned Properties::size() const
{
    return static_cast<unsigned>(values.size());
}

void Properties::defineInt(const std::string& name, int value)
{
    if (!has(name))
        values[name] = std::make_unique<PropertiesInt>(value);
}

void Properties::setInt(const std::string& name, int value)
{
    // A present value of any kind takes the call itself, so a name never changes kind here; only
    // an absent name gets a new integer.
    if (PropertiesValue* present = getValue(name))
        present->setInt(value);
    else
        values[name] = std::make_unique<PropertiesInt>(value);
}

int Properties::getInt(const std::string& name) const
{
    PropertiesValue* value = getValue(name);
    return value != nullptr ? value->getInt() : 0;
}

void Properties::defineFloat(const std::string& name, float value)
{
    if (!has(name))
        values[name] = std::make_unique<PropertiesFloat>(value);
}

void Properties::setFloat(const std::string& name, float value)
{
    if (PropertiesValue* present = getValue(name))
        present->setFloat(value);
    else
        values[name] = std::make_unique<PropertiesFloat>(value);
}

float Properties::getFloat(const std::string& name) const
{
    PropertiesValue* value = getValue(name);
    return value != nullptr ? value->getFloat() : 0.0f;
}

void Properties::defineString(const std::string& name, const std::string& value)
{
    if (!has(name))
        values[name] = std::make_unique<PropertiesString>(value);
}

void Properties::setString(const std::string& name, const std::string& value)
{
    if (PropertiesValue* present = getValue(name))
        present->setString(value);
    else
        values[name] = std::make_unique<PropertiesString>(value);
}

std::string Properties::getString(const std::string& name) const
{
    PropertiesValue* value = getValue(name);
    return value != nullptr ? value->getString() : std::string();
}

void Properties::defineChild(const std::string& name)
{
    if (!has(name))
        values[name] = std::make_unique<PropertiesChild>();
}

Properties* Properties::getChild(const std::string& name) const
{
    PropertiesValue* value = getValue(name);
    return value != nullptr ? value->getChild() : nullptr;
}

PropertiesValue* Properties::getValue(const std::string& name) const
{
    auto found = values.find(name);
    return found != values.end() ? found->second.get() : nullptr;
}

const Properties::Map& Properties::entries() const
{
    return values;
}

void Properties::put(const std::string& name, PropertiesValue* value)
{
    std::unique_ptr<PropertiesValue> owned(value);
    remove(name);
    values[name] = std::move(owned);
}

void Properties::assign(const std::string& name, const PropertiesValue& source)
{
    if (PropertiesValue* present = getValue(name))
        present->assignFrom(source);
}

void Properties::write(DataWriter& writer) const
{
    for (const auto& [name, value] : values) {
        // Values not marked for saving, and values of no known kind, are left out of the stream, a
        // child's whole subtree included.
        if (!value->isSaved())
            continue;
        uint8_t tag;
        if (value->isInt())
            tag = IntTag;
        else if (value->isFloat())
            tag = FloatTag;
        else if (value->isString())
            tag = StringTag;
        else if (value->isChild())
            tag = ChildTag;
        else
            continue;

        writer.writeByte(tag);
        // readTree reads every name back with readString, whichever of the two forms it was
        // written in.
        if (isIdentifier(name))
            writer.writeIdentifier(name);
        else
            writer.writeString(name);
        switch (tag) {
        case IntTag: writer.writeInt(value->getInt()); break;
        case FloatTag: writer.writeFloat(value->getFloat()); break;
        case StringTag: writer.writeString(value->getString()); break;
        // A child carries no inline value; its entries follow after the line end.
        default: break;
        }
        // The entry's line ends before a child's entries, so the reader meets them inside the
        // nested readTree, which stops at the child's own end tag.
        writer.writeControl(0);
        if (tag == ChildTag)
            value->getChild()->write(writer);
    }
    // Every tree, nested ones too, closes with the end tag, which ends the matching readTree loop.
    writer.writeByte(EndTag);
    writer.writeControl(0);
}

void Properties::read(DataReader& reader)
{
    readTree(reader, 0);
}

void Properties::readTree(DataReader& reader, int depth)
{
    clear();
    for (uint8_t tag = reader.readByte(); tag != EndTag; tag = reader.readByte()) {
        // A tag of 0 or above 5 means the stream is out of step, so reading stops here with an
        // exception.
        if (tag < IntTag || tag > ChildTag)
            throw GameTextException(0, readError);
        std::string name = reader.readString();
        switch (tag) {
        // set* rather than define*, so a repeated name changes the value read earlier; a repeat of
        // another kind leaves the earlier value as it is.
        case IntTag: setInt(name, reader.readInt()); break;
        case FloatTag: setFloat(name, reader.readFloat()); break;
        case StringTag: setString(name, reader.readString()); break;
        case ChildTag: {
            // depth counts the enclosing children: the top tree reads at depth 0, so with
            // maxReadDepth 64 a child inside a depth-64 tree throws.
            if (depth >= maxReadDepth)
                throw GameTextException(0, readError);
            auto* child = new PropertiesChild();
            // The child is stored before its entries are read, so an exception inside leaves the
            // partly read child in this tree.
            put(name, child);
            child->getChild()->readTree(reader, depth + 1);
            break;
        }
        }
    }
}

Properties& childGroup(Properties& parent, const std::string& name)
{
    // A present child is returned as is; otherwise any other value under the name is removed
    // first, because defineChild skips present names.
    if (Properties* child = parent.getChild(name))
        return *child;
    parent.remove(name);
    parent.defineChild(name);
    return *parent.getChild(name);
}

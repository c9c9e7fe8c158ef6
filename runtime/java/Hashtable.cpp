/*
 * Wraps my_hash_map as a table from Strings to counted Objects and hands out enumerations over its
 * used slots. An enumeration keeps a position into the map and moves it with nextUsed, so a walk
 * depends on the map staying unchanged. putAll copies entries by walking the other table's used
 * slots in the same way.
 */
#include "runtime/java/Hashtable.h"

namespace java {

HashtableEnumeration::HashtableEnumeration(my_hash_map* map, bool keys)
    : keys(keys), map(map), position(map->count > 0 ? map->beginPosition : map->endPosition)
{
}

bool HashtableEnumeration::hasMoreElements()
{
    return position != map->endPosition;
}

Ref<Object> HashtableEnumeration::nextElement()
{
    if (!hasMoreElements())
        return nullptr;
    // The slot is searched again from the stored one before each use. A result at or beyond size
    // means nothing is left, and the position is then set to the end so that hasMoreElements turns
    // false.
    unsigned slot = map->nextUsed(position.slot);
    if (slot >= map->size) {
        position = map->endPosition;
        return nullptr;
    }
    HashEntry* entry = map->entries[slot].get();
    position.slot = map->nextUsed(slot + 1);
    // Keys are copied into a new String for the caller and never shared with the table.
    if (keys)
        return makeRef<String>(entry->key);
    return entry->value;
}

Hashtable::Hashtable() : map(10, StringHash(), 0.5f) {}

Hashtable::~Hashtable()
{
    clear();
}

void Hashtable::putAll(Hashtable* other)
{
    // A null table is ignored, and so is copying a table into itself.
    if (!other || other == this)
        return;
    my_hash_map& source = other->map;
    // The loop ends when nextUsed returns a slot at or beyond size.
    for (unsigned slot = source.nextUsed(0); slot < source.size; slot = source.nextUsed(slot + 1)) {
        HashEntry* entry = source.entries[slot].get();
        put(String(entry->key), entry->value.get());
    }
}

void Hashtable::put(const String& key, Object* value)
{
    map.put(key, value);
}

Ref<Object> Hashtable::get(const String& key)
{
    my_hash_map::position found = map.find(key);
    if (found == map.endPosition)
        return nullptr;
    return map.entries[found.slot]->value;
}

int Hashtable::size()
{
    return static_cast<int>(map.count);
}

void Hashtable::clear()
{
    map.clear();
}

bool Hashtable::remove(const String& key)
{
    // Delete returns a count, and only exactly 1 counts as removed.
    return map.Delete(key) == 1;
}

HashtableEnumeration* Hashtable::keys()
{
    return new HashtableEnumeration(&map, true);
}

HashtableEnumeration* Hashtable::elements()
{
    return new HashtableEnumeration(&map, false);
}

} // namespace java

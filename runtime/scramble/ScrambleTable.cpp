/*
 * Builds 256-entry byte permutations: each ScrambleTable from a generator seeded with the clock at
 * its construction, and one shared table, built on first use, from a fixed seed. xorBuffer uses
 * only the shared table, XORing each byte with the low seven bits of the entry at its position, so
 * running it again with the same offset restores the data.
 */
#include "runtime/scramble/ScrambleTable.h"

#include "runtime/java/Random.h"
#include "runtime/java/System.h"

#include <cstdlib>
#include <utility>

namespace {

// The scrambled files of every installation depend on this seed.
constexpr int64_t kSharedSeed = 6204871;

// A permutation of 0..255 keyed by 256 bytes of the generator (the key schedule of the RC4 cipher).
void buildPermutation(java::Random& random, unsigned char (&table)[256])
{
    unsigned char key[256];
    random.nextBytes(key, 256);
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i);
    unsigned j = 0;
    // j carries over between steps, so each swap depends on all earlier key bytes; swaps only
    // exchange entries, so the table stays a permutation.
    for (int i = 0; i < 256; ++i) {
        j = (j + table[i] + key[i]) % 256;
        std::swap(table[i], table[j]);
    }
}

struct SharedTable {
    SharedTable()
    {
        java::Random random(kSharedSeed);
        random.setSeed(kSharedSeed);
        buildPermutation(random, table);
    }
    unsigned char table[256];
};

} // namespace

ScrambleTable::ScrambleTable()
    : seed(static_cast<uint64_t>(java::System::currentTimeMillis())),
      random(makeRef<java::Random>(static_cast<int64_t>(seed)))
{
    buildPermutation(*random, table);
}

ScrambleTable::ScrambleTable(const ScrambleTable&) : ScrambleTable() {}

ScrambleTable& ScrambleTable::operator=(const ScrambleTable&)
{
    return *this;
}

ScrambleTable::~ScrambleTable() = default;

const unsigned char* ScrambleTable::sharedTable()
{
    // C++ constructs this local static once, on the first call, even when first calls run
    // concurrently.
    static const SharedTable shared;
    return shared.table;
}

void xorBuffer(unsigned char* bytes, size_t count, int offset)
{
    const unsigned char* table = ScrambleTable::sharedTable();
    // A negative offset counts like its absolute value: offsets -3 and 3 both start at entry 3,
    // and positions wrap every 256 bytes.
    size_t start = static_cast<size_t>(std::llabs(static_cast<long long>(offset)));
    for (size_t i = 0; i < count; ++i)
        bytes[i] ^= table[(start + i) % 256] & 0x7F;
}

void scrambleBuffer(unsigned char* bytes, size_t count)
{
    xorBuffer(bytes, count, 0);
}

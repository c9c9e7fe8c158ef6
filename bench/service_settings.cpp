// The start-up's read of the service settings (`ServiceSettings` reads its values, then every installed
// advertisement package: an "ads" sub-key each, enumerated by index, each opened and two strings read
// from it, about a dozen registry calls a package) from a registry of 100, 400 and 800 packages, as an
// earlier run left it on disk. Each iteration reads the registry file afresh, as a starting game does:
// the iterations take turns between two copies of the same registry, so no read finds the other's file
// in memory.
//
// Counter: "us_per_package", the time of the whole read over the number of packages. Goals: the read
// stays flat in the number of packages, 800 packages within 12 times the time of 100 (8 when exactly
// flat, with half again for the larger file's poorer use of the cache), and a package costs at most 50
// microseconds of CPU (800 packages in 40 ms, a frame or two of the load screen).
#include "bench/support/Goals.h"
#include "services/shell/ServiceSettings.h"
#include "tests/support/TempDir.h"
#include "tests/support/files/SettledFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Two copies of a registry of `packages` packages below the settings of game 0, as the game writes it.
struct PackageRegistry {
    explicit PackageRegistry(int packages)
    {
        const std::string key = "HKEY_CURRENT_USER\\Software\\Vantrel\\games\\0\\zevuzuded";
        std::string text = "; Quarrytide registry. Edit only while the game is not running.\n";
        text += "\n[" + key +
                "]\n\"adinterval\"=dword:0000000A\n\"adminseconds\"=dword:0000003C\n"
                "\"updateurl\"=\"http://updates.example/check\"\n\"downloadurl\"=\"http://updates.example/get\"\n"
                "\"debugurl\"=\"http://updates.example/report\"\n\"moregamesurl\"=\"http://games.example/\"\n"
                "\"gamesetid\"=dword:00000007\n\"skinnedgameid\"=dword:00000003\n\"version\"=\"1.1.0\"\n"
                "\"lastcheckdate\"=dword:66000000\n";
        for (int id = 1; id <= packages; ++id) {
            const std::string name = std::to_string(1000 + id * 7);
            text += "\n[" + key + "\\ads\\" + name + "]\n\"filenameurl\"=\"http://ads.example/packages/" + name +
                    ".zip\"\n\"gameids\"=\"1,2,3,17\"\n";
        }
        for (const std::string& file : files) {
            testsupport::writeFile(dir.file(file), text);
        }
        // A registry an earlier run left is older than the clock's and the file system's granularity:
        // one written a moment ago would be checked against the disk at every call.
        for (const std::string& file : files)
            testsupport::waitUntilFileTimesSettle(dir.file(file));
    }

    void useCopy(int index) { setenv("QUARRYTIDE_REGISTRY", dir.file(files[index]).c_str(), 1); }

    testsupport::TempDir dir;
    const std::string files[2] = {"registry-a", "registry-b"};
};

void BM_LoadPackages(benchmark::State& state)
{
    const int packages = static_cast<int>(state.range(0));
    PackageRegistry registry(packages);
    int turn = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        registry.useCopy(turn);
        turn = 1 - turn;
        services::ServiceSettings settings(nullptr);
        found = settings.getAdTable().size();
        benchmark::DoNotOptimize(found);
    }
    unsetenv("QUARRYTIDE_REGISTRY");
    if (found != static_cast<std::size_t>(packages))
        state.SkipWithError("not every package was read");
    state.counters["packages"] = packages;
    state.counters["us_per_package"] = benchmark::Counter(
        packages * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadPackages)->Arg(100)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithGoals(
        argc, argv,
        {{"BM_LoadPackages/800", "us_per_package", 50.0, true, "start-up's package read, CPU us a package"}},
        {{"BM_LoadPackages/800", "BM_LoadPackages/100", true, 12.0, true, "package read, 800 packages / 100"}});
}

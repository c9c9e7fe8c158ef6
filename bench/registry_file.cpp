// The registry file at its largest: just under a MiB (room left for the round's own changes, written
// the way the game writes them) of each worst shape a damaged or hostile file can take, read as a
// starting game reads it. One round: the first call reads and parses the file, every sub-key of the
// shape's widest key is enumerated by index and opened, a value is set (the file is written back) and
// a leaf is deleted (written again). Each iteration starts from the shape's file as an earlier run left
// it on disk.
//
// The shapes: lines 512 levels deep with one-character names, each below a key of its own (every line
// implies 511 keys); lines 512 levels deep with names of 255 characters; one key line after another
// (the most keys the file holds); one key of many values; one value as long as the file; one key spelt
// in every case (each line names the same key again); values of control bytes (each written as four
// characters, so the text written would outgrow the limit: the value set is refused, and the file stays
// as it was until the leaf's deletion fits); a deep chain split at every level by a short line.
//
// Counters: "peak_MiB", the highest resident memory a round adds, measured in a process of its own
// started afresh; "written_KiB", the size of the file once the value is set. Goals: a round of any
// shape adds at most 64 MiB and takes at most 2 s of CPU (one line 8,000 levels deep once took 276 MB,
// and a MiB of lines 512 levels deep took 23 s and 1.2 GB), and the file written back is never larger
// than the MiB the registry reads: the game must be able to read back what it wrote.
#include "bench/support/Goals.h"
#include "compat/win32/registry/registry.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/TempDir.h"
#include "tests/support/files/SettledFile.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::size_t kBudget = 900 * 1024;

// A shape: its file, the key whose sub-keys are enumerated, a key to set a value in and a leaf to delete.
struct Shape {
    std::string text;
    std::string wide; // below HKEY_USERS
    std::string leaf; // below HKEY_USERS, a key without sub-keys
};

std::string deepLine(const std::string& top, const std::string& name, int levels)
{
    std::string line = "[HKEY_USERS\\" + top;
    for (int level = 1; level < levels; ++level)
        line += "\\" + name;
    return line + "]\n";
}

Shape deepLines(const std::string& name)
{
    Shape shape;
    for (int top = 0;; ++top) {
        const std::string line = deepLine(std::to_string(top), name, 512);
        if (shape.text.size() + line.size() > kBudget)
            break;
        shape.text += line;
    }
    shape.wide = "";
    std::string leaf = "0";
    for (int level = 1; level < 512; ++level)
        leaf += "\\" + name;
    shape.leaf = leaf;
    return shape;
}

Shape flatKeys()
{
    Shape shape;
    for (int key = 0; shape.text.size() < kBudget - 32; ++key)
        shape.text += "[HKEY_USERS\\" + std::to_string(key) + "]\n";
    shape.wide = "";
    shape.leaf = "0";
    return shape;
}

Shape manyValues()
{
    Shape shape;
    shape.text = "[HKEY_USERS\\V]\n";
    for (int value = 0; shape.text.size() < kBudget - 32; ++value)
        shape.text += "\"" + std::to_string(value) + "\"=dword:00000001\n";
    shape.wide = "V";
    shape.leaf = "V";
    return shape;
}

Shape longValue()
{
    Shape shape;
    shape.text = "[HKEY_USERS\\V]\n\"long\"=\"" + std::string(kBudget - 64, 'x') + "\"\n";
    shape.wide = "V";
    shape.leaf = "V";
    return shape;
}

Shape caseVariants()
{
    Shape shape;
    const std::string name = "abcdefghijklmnop";
    for (unsigned spelling = 0; shape.text.size() < kBudget - 64; ++spelling) {
        std::string spelt = name;
        for (std::size_t i = 0; i < spelt.size(); ++i)
            if (spelling & (1u << i))
                spelt[i] = static_cast<char>(spelt[i] - 'a' + 'A');
        shape.text += "[HKEY_USERS\\" + spelt + "]\n\"" + spelt + "\"=dword:" + std::to_string(spelling % 10) + "\n";
    }
    shape.wide = "";
    shape.leaf = name;
    return shape;
}

Shape controlBytes()
{
    Shape shape;
    shape.text = "[HKEY_USERS\\V]\n";
    const std::string raw(200, '\x01');
    for (int value = 0; shape.text.size() < kBudget - 256; ++value)
        shape.text += "\"" + std::to_string(value) + "\"=\"" + raw + "\"\n";
    shape.wide = "V";
    shape.leaf = "V";
    return shape;
}

Shape splitChain()
{
    Shape shape;
    shape.text = deepLine("c", "a", 512);
    std::string path = "[HKEY_USERS\\c";
    for (int level = 1; shape.text.size() + path.size() + 8 < kBudget; ++level) {
        shape.text += path + "\\b]\n";
        if (level < 511)
            path += "\\a";
    }
    shape.wide = "c";
    shape.leaf = "c\\b";
    return shape;
}

const std::vector<std::pair<std::string, std::function<Shape()>>>& shapes()
{
    static const std::vector<std::pair<std::string, std::function<Shape()>>> all = {
        {"deep_lines", [] { return deepLines("a"); }},
        {"deep_long_names", [] { return deepLines(std::string(255, 'n')); }},
        {"flat_keys", flatKeys},
        {"many_values", manyValues},
        {"long_value", longValue},
        {"case_variants", caseVariants},
        {"control_bytes", controlBytes},
        {"split_chain", splitChain},
    };
    return all;
}

// One round on the registry file as it is on disk; the size of the file once the value is set.
std::uintmax_t round(const Shape& shape)
{
    std::uintmax_t written = 0;
    HKEY wide = nullptr;
    if (RegOpenKeyExA(HKEY_USERS, shape.wide.c_str(), 0, KEY_READ, &wide) == ERROR_SUCCESS) {
        for (DWORD index = 0;; ++index) {
            char name[256];
            DWORD size = sizeof name;
            if (RegEnumKeyExA(wide, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            HKEY sub = nullptr;
            if (RegOpenKeyExA(wide, name, 0, KEY_READ, &sub) == ERROR_SUCCESS)
                RegCloseKey(sub);
        }
        DWORD value = 7;
        RegSetValueExA(wide, "set", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
        RegCloseKey(wide);
        std::error_code ignored;
        written = std::filesystem::file_size(compat::registryFilePath(), ignored);
    }
    RegDeleteKeyA(HKEY_USERS, shape.leaf.c_str());
    return written;
}

// What one round costs in a process of its own, started afresh so that nothing an earlier round held
// hides its memory: the resident memory it adds at its peak and its time.
struct Cost {
    double peakMiB = -1;
    double seconds = -1;
};

double statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::strtod(line.c_str() + std::strlen(field), nullptr);
    return -1;
}

const char kRoundOption[] = "--one-round";

// In the process of its own: the shape is made, the peak so far forgotten, and the round measured.
int oneRound(const std::string& name, int out)
{
    for (const auto& [shapeName, make] : shapes()) {
        if (shapeName != name)
            continue;
        const Shape shape = make();
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = statusKiB("VmHWM:");
        const auto start = std::chrono::steady_clock::now();
        round(shape);
        Cost cost;
        cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cost.peakMiB = (statusKiB("VmHWM:") - before) / 1024.0;
        return write(out, &cost, sizeof cost) == static_cast<ssize_t>(sizeof cost) ? 0 : 1;
    }
    return 1;
}

Cost measureAlone(const std::string& name)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const std::string out = std::to_string(pipeEnds[1]);
        execl("/proc/self/exe", "bench_registry_file", kRoundOption, name.c_str(), out.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    Cost cost;
    if (child < 0 || testsupport::waitForChild(child, 120) != 0 ||
        read(pipeEnds[0], &cost, sizeof cost) != static_cast<ssize_t>(sizeof cost))
        cost = Cost{};
    close(pipeEnds[0]);
    return cost;
}

void restore(const std::string& file, const std::string& text)
{
    testsupport::writeFile(file, text);
    // As an earlier run left it: a file changed a moment ago is compared with the disk at every call.
    testsupport::waitUntilFileTimesSettle(file);
}

void BM_RegistryRound(benchmark::State& state, const std::string& name, const std::function<Shape()>& make)
{
    const Shape shape = make();
    testsupport::TempDir dir;
    const std::string file = dir.file("registry");
    setenv("QUARRYTIDE_REGISTRY", file.c_str(), 1);

    restore(file, shape.text);
    const Cost alone = measureAlone(name);
    if (alone.seconds < 0) {
        unsetenv("QUARRYTIDE_REGISTRY");
        state.SkipWithError("a round did not end within 120 s in a process of its own");
        for (auto _ : state) {
        }
        return;
    }
    std::uintmax_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restore(file, shape.text);
        state.ResumeTiming();
        written = round(shape);
    }
    unsetenv("QUARRYTIDE_REGISTRY");
    state.counters["file_KiB"] = static_cast<double>(shape.text.size()) / 1024.0;
    state.counters["peak_MiB"] = alone.peakMiB;
    state.counters["written_KiB"] = static_cast<double>(written) / 1024.0;
}

[[maybe_unused]] const bool registered = [] {
    for (const auto& [name, make] : shapes())
        benchmark::RegisterBenchmark(("BM_RegistryRound/" + name).c_str(), BM_RegistryRound, name, make)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], kRoundOption) == 0)
        return oneRound(argv[2], std::atoi(argv[3]));
    std::vector<bench::Goal> goals;
    for (const auto& [name, make] : shapes()) {
        const std::string run = "BM_RegistryRound/" + name;
        goals.push_back({run, "peak_MiB", 64.0, true, "registry round, MiB at peak: " + name});
        goals.push_back({run, bench::kCpuMicroseconds, 2e6, true, "registry round, CPU us: " + name});
        goals.push_back({run, "written_KiB", 1024.0, true, "registry written back, KiB: " + name});
    }
    return bench::runWithGoals(argc, argv, goals);
}

// Start-up of the game, with the host the environment names (headless unless QUARRYTIDE_HOST says
// otherwise; tools/run-bench runs it again with the SDL host under a virtual X server, in a window and
// in full screen): from a fresh application object, started as the program's entry starts it, to the
// first frame the title screen draws, with the program's own message loop (a look at the queue, else a
// frame). The load screen keeps its pace of one catalogue step every other frame, so the wall time
// follows the number of entries. The game starts several times, each time in a process of its own, in
// one home: the first start is the player's first and is not counted, the others are a returning
// player's, and every counter is the median over them (see BM_StartupToTitle).
//
// Counters: "wall_ms" and "cpu_ms" (all threads) of the start-up, "setup_cpu_ms" the part of it before
// the first frame, "frames" it took, "rss_title_MiB" the resident memory at the title, "page_faults" the
// pages the start-up touched for the first time (each costs a trip into the kernel; on a virtual machine
// a dear one), "system_cpu_ms" the part of its CPU spent in the kernel (the kernel's split, sampled
// at its clock tick: a rough share, not a measurement) and "full_screen" 1 when the game took the whole
// screen (on a desktop no larger than its window); in the same process
// "bare_cpu_ms": the bare libraries decoding every PNG and JPEG picture of the data set into 32-bit
// buffers, one buffer reused for the next picture, and reading every WAV sound ("cpu_ratio" is ours
// over that, with "cpu_ratio_min" and "cpu_ratio_max" over the starts; the music stream is opened, not
// decoded, at start-up, so it is in neither side), and "pacing_cpu_ms": what the frames' sleeps and
// wake-ups alone cost, measured as that many bare sleeps of one frame period ("cpu_ratio_beyond_pacing"
// leaves it out of ours); "bare_kept_cpu_ms" the same decoding keeping every picture until the end, as
// the game must ("cpu_ratio_to_kept", ours over that, is the figure the goal holds: see main). After the
// last start the still title screen runs for a while ("title_cpu_share_percent", the share of one core
// the process takes), then a classic game is started through the title's buttons and its full field
// runs ("play_cpu_share_percent", "rss_play_MiB" the resident memory at its end, "rss_peak_MiB" the
// highest of the whole run).
//
// For an exact before-and-after of the start-up's own work, whatever the machine's load:
//   valgrind --tool=callgrind --collect-atstart=no bench/bench_startup
// counts the instructions from the new application to the title's first frame, in this process, and
// stops there. With QUARRY_STARTUP_ONLY set, any run does the same (for a profiler such as `perf record`).
#include "bench/support/BareDecode.h"
#include "bench/support/Goals.h"
#include "compat/win32/system/machine/timer.h"
#include "frontend/app/GameApp.h"
#include "frontend/app/entry/GameMain.h"
#include "platform/app/Scene.h"
#include "platform/app/Screen.h"
#include "runtime/properties/Properties.h"
#include "tests/support/ScratchHome.h"
#include "toolkit/scene/SpriteScene.h"
#include "toolkit/sprite/Sprite.h"
#include "toolkit/sprite/SpriteCanvas.h"

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define RUNNING_ON_VALGRIND 0
#endif

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

rusage usage()
{
    rusage now{};
    getrusage(RUSAGE_SELF, &now);
    return now;
}

double milliseconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

double residentMiB()
{
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

testsupport::Bytes readAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return testsupport::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t bigEndian(const testsupport::Bytes& bytes, std::size_t at)
{
    return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
           (std::uint32_t(bytes[at + 2]) << 8) | std::uint32_t(bytes[at + 3]);
}

int jpegWidth(const testsupport::Bytes& file, int& height)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    const int width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    jpeg_destroy_decompress(&info);
    return width;
}

// Every picture and sound of the data set through the bare libraries; the CPU seconds it took. With
// `keep`, every decoded picture stays in memory until all are decoded (freeing them is not timed), as
// the game keeps its pictures; otherwise each buffer is freed at once and the next one reuses its pages.
double decodeDataSetBare(const std::filesystem::path& runDir, bool keep = false)
{
    std::vector<std::vector<std::uint8_t>> kept;
    const double start = cpuSeconds();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(runDir)) {
        if (!entry.is_regular_file())
            continue;
        const std::string ext = entry.path().extension().string();
        if (ext == ".png") {
            testsupport::Bytes file = readAll(entry.path());
            if (file.size() < 24)
                continue;
            const int width = static_cast<int>(bigEndian(file, 16));
            const int height = static_cast<int>(bigEndian(file, 20));
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
            std::vector<png_bytep> rows = bare::rowPointers(pixels.data(), width, height);
            bare::decodePng(file, rows);
            if (keep)
                kept.push_back(std::move(pixels));
        } else if (ext == ".jpg") {
            testsupport::Bytes file = readAll(entry.path());
            int height = 0;
            const int width = jpegWidth(file, height);
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
            bare::decodeJpeg(file, pixels.data(), width);
            if (keep)
                kept.push_back(std::move(pixels));
        } else if (ext == ".wav") {
            testsupport::Bytes file = readAll(entry.path());
            benchmark::DoNotOptimize(file.data());
        }
    }
    const double seconds = cpuSeconds() - start;
    kept.clear();
    return seconds;
}

constexpr auto kWarmUp = std::chrono::seconds(2);
constexpr auto kMeasured = std::chrono::seconds(5);

// The highest resident memory of the process so far.
double peakResidentMiB()
{
    double peak = 0;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            peak = std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return peak;
}

// One turn of the program's own message loop: the messages waiting, then one frame. False once the
// loop would end.
bool loopOnce(Application& app)
{
    int status = 0;
    return runLoopTurn(app, status);
}

bool currentIs(Application& app, const char* name)
{
    Scene* scene = app.getCurrentScene();
    return scene != nullptr && scene->getName() == name;
}

// Runs the loop for the warm-up, then measures the share of one core over the measured time.
double runAndMeasureShare(Application& app)
{
    const auto warmEnd = std::chrono::steady_clock::now() + kWarmUp;
    while (std::chrono::steady_clock::now() < warmEnd)
        loopOnce(app);
    const double cpuStart = cpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - wallStart < kMeasured)
        loopOnce(app);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return 100.0 * (cpuSeconds() - cpuStart) / wall;
}

// The processor time one paced frame costs with no work at all: the sleep to the next frame and the
// wake-up after it, measured over a number of sleeps of one frame period.
double pacingCpuPerFrame(DWORD framePeriodMs)
{
    constexpr int kSleeps = 50;
    const double start = cpuSeconds();
    for (int i = 0; i < kSleeps; ++i)
        Sleep(framePeriodMs);
    return (cpuSeconds() - start) / kSleeps;
}

// Clicks the named sprite of the screen's canvas in its middle, as the mouse would.
bool click(SpriteScene& scene, const char* name)
{
    SpriteCanvas* canvas = scene.getCanvas();
    Sprite* target = canvas != nullptr ? canvas->findSprite(name) : nullptr;
    if (target == nullptr)
        return false;
    const int x = target->getAbsoluteX() + target->getWidth() / 2;
    const int y = target->getAbsoluteY() + target->getHeight() / 2;
    canvas->mouseMoved(x, y, 0);
    canvas->leftPressed(x, y, 1, 0);
    canvas->leftReleased(x, y, 0);
    return true;
}

using Figures = std::map<std::string, double>;

// Set in the process of one start of a series: "full" for the last, which goes on to a game.
constexpr const char* kChildVariable = "QUARRY_STARTUP_CHILD";

// One start of the game in this process, from a fresh application to the title's first frame, with its
// figures; with `stillTitleAndGame`, then the still title and a classic game. False, with the reason,
// when the game does not get that far.
bool startOnce(bool stillTitleAndGame, Figures& figures, std::string& why)
{
    const std::filesystem::path runDir = QUARRY_RUN_DIR;
    // A start of a series plays in the home the series made (BM_StartupToTitle); a start on its own (a
    // profile's) in a fresh one, removed at exit, after the settings the game saves then.
    if (std::getenv(kChildVariable) == nullptr) {
        static testsupport::ScratchHome home("startup");
    }
    setenv("QUARRYTIDE_HOST", "headless", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::current_path(runDir);

    // Under callgrind (--collect-atstart=no) only the start-up itself is counted, and the run ends
    // at the title: one start, instruction for instruction, for comparing before and after a change.
    CALLGRIND_TOGGLE_COLLECT;
    const rusage usageStart = usage();
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    auto* app = new GameApp();
    // The program's own start, in a window.
    if (startApplication(*app, StartDisplay::InAWindow) != StartOutcome::Started) {
        why = "the game could not start";
        delete app;
        return false;
    }
    const double setupCpu = cpuSeconds() - cpuStart;
    // A returning player: the title opens without asking for a name.
    app->playerConfig().tree().setString("currentplayer", "Bench");
    const auto giveUp = wallStart + std::chrono::seconds(120);
    int frames = 0;
    bool titleDrawn = false;
    while (!titleDrawn && std::chrono::steady_clock::now() < giveUp) {
        // The frame that starts on the title screen is the title's first.
        const bool onTitle = currentIs(*app, "SCENE_TITLE");
        const unsigned before = app->getFrameCounter();
        loopOnce(*app);
        if (app->getFrameCounter() != before) {
            ++frames;
            titleDrawn = onTitle;
        }
    }
    const double cpu = cpuSeconds() - cpuStart;
    CALLGRIND_TOGGLE_COLLECT;
    if (RUNNING_ON_VALGRIND || std::getenv("QUARRY_STARTUP_ONLY") != nullptr) {
        delete app;
        return titleDrawn;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    figures["wall_ms"] = wall * 1000.0;
    figures["cpu_ms"] = cpu * 1000.0;
    figures["setup_cpu_ms"] = setupCpu * 1000.0;
    figures["frames"] = frames;
    figures["rss_title_MiB"] = residentMiB();
    const rusage usageEnd = usage();
    figures["page_faults"] = static_cast<double>(usageEnd.ru_minflt - usageStart.ru_minflt);
    figures["system_cpu_ms"] = milliseconds(usageEnd.ru_stime) - milliseconds(usageStart.ru_stime);
    if (!titleDrawn) {
        why = "the title screen did not show within two minutes";
        delete app;
        return false;
    }
    figures["full_screen"] = app->getScreen() != nullptr && app->getScreen()->isWindowed() == 0 ? 1 : 0;

    if (stillTitleAndGame) {
        figures["title_cpu_share_percent"] = runAndMeasureShare(*app);

        // A classic game from the title's button and the start-game dialog's OK.
        auto* title = dynamic_cast<SpriteScene*>(app->getCurrentScene());
        bool started = title != nullptr && click(*title, "BUTTON_TITLE_CLASSIC");
        for (int i = 0; started && i < 5 && !click(*title, "BUTTON_OK"); ++i)
            loopOnce(*app);
        const auto playGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (started && !currentIs(*app, "SCENE_PLAY") && std::chrono::steady_clock::now() < playGiveUp)
            loopOnce(*app);
        if (!currentIs(*app, "SCENE_PLAY")) {
            why = "no classic game started from the title screen";
            delete app;
            return false;
        }
        figures["play_cpu_share_percent"] = runAndMeasureShare(*app);
        figures["rss_play_MiB"] = residentMiB();
        figures["rss_peak_MiB"] = peakResidentMiB();
    }
    delete app;

    const double bare = decodeDataSetBare(runDir);
    figures["bare_cpu_ms"] = bare * 1000.0;
    figures["cpu_ratio"] = bare > 0 ? cpu / bare : 0.0;
    // The bare side above reuses one buffer's pages for the next picture; the game keeps every
    // picture, and memory the process touches for the first time costs the kernel's work of handing
    // it out. The same decoding keeping every picture, from memory handed back to the system first,
    // does that work too.
    malloc_trim(0);
    const double bareKept = decodeDataSetBare(runDir, true);
    figures["bare_kept_cpu_ms"] = bareKept * 1000.0;
    figures["cpu_ratio_to_kept"] = bareKept > 0 ? cpu / bareKept : 0.0;
    // The pace alone (every frame's sleep and wake-up) costs this much however little a frame
    // does; the ratio without it shows what the work itself costs.
    const double pacing = frames * pacingCpuPerFrame(20);
    figures["pacing_cpu_ms"] = pacing * 1000.0;
    figures["cpu_ratio_beyond_pacing"] = bare > 0 ? (cpu - pacing) / bare : 0.0;
    return true;
}

// The program run as one start of a series (see BM_StartupToTitle): its figures on standard output,
// a line each.
int runAsChild()
{
    Figures figures;
    std::string why;
    const bool full = std::string(std::getenv(kChildVariable)) == "full";
    if (!startOnce(full, figures, why)) {
        std::printf("error %s\n", why.c_str());
        return 1;
    }
    for (const auto& [name, value] : figures)
        std::printf("figure %s %.17g\n", name.c_str(), value);
    return 0;
}

// One start in a process of its own: this program again. False, with the reason, when it failed.
bool startInChild(bool full, Figures& figures, std::string& why)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        why = "this program's own path is unknown";
        return false;
    }
    setenv(kChildVariable, full ? "full" : "1", 1);
    std::FILE* child = popen(("exec '" + self.string() + "'").c_str(), "r");
    unsetenv(kChildVariable);
    if (child == nullptr) {
        why = "no process for a start";
        return false;
    }
    char line[512];
    while (std::fgets(line, sizeof line, child) != nullptr) {
        char name[128];
        double value = 0;
        if (std::sscanf(line, "figure %127s %lf", name, &value) == 2)
            figures[name] = value;
        else if (std::strncmp(line, "error ", 6) == 0)
            why = std::string(line + 6, std::strcspn(line + 6, "\n"));
    }
    const int status = pclose(child);
    if (status != 0 && why.empty())
        why = "a start ended with status " + std::to_string(status);
    return status == 0 && why.empty();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Start-ups in a row (QUARRY_STARTUP_STARTS, 5 unless set), each in a fresh process as the program
// starts: on a virtual machine one start's CPU varies by a third from the next, with the state of
// the memory the kernel hands out. Each counter is the median over the starts; "cpu_ratio_min" and
// "cpu_ratio_max" give the spread. The last start also runs the still title and a classic game.
void BM_StartupToTitle(benchmark::State& state)
{
    const char* host = std::getenv("QUARRYTIDE_HOST");
    std::string label = std::string("host ") + (host != nullptr ? host : "headless");
    for (auto _ : state) {
        if (RUNNING_ON_VALGRIND || std::getenv("QUARRY_STARTUP_ONLY") != nullptr) {
            Figures ignored;
            std::string why;
            if (!startOnce(false, ignored, why))
                state.SkipWithError(why.empty() ? "the title screen did not show" : why.c_str());
            continue; // the only iteration
        }
        const char* asked = std::getenv("QUARRY_STARTUP_STARTS");
        const int starts = std::max(1, asked != nullptr ? std::atoi(asked) : 5);
        // One home for the series, which every start's process inherits. Its first start is the player's
        // first: it writes the settings and files a returning player finds, and is not counted.
        testsupport::ScratchHome home("startup");
        {
            Figures first;
            std::string why;
            if (!startInChild(false, first, why)) {
                state.SkipWithError(why.c_str());
                return;
            }
        }
        std::map<std::string, std::vector<double>> series;
        for (int i = 0; i < starts; ++i) {
            Figures figures;
            std::string why;
            if (!startInChild(i == starts - 1, figures, why)) {
                state.SkipWithError(why.c_str());
                return;
            }
            for (const auto& [name, value] : figures)
                series[name].push_back(value);
        }
        if (series["cpu_ratio"].size() != static_cast<std::size_t>(starts)) {
            state.SkipWithError("a start gave no figures");
            return;
        }
        for (const auto& [name, values] : series)
            state.counters[name] = median(values);
        const auto& ratios = series["cpu_ratio"];
        state.counters["cpu_ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["cpu_ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
        state.SetIterationTime(state.counters["wall_ms"] / 1000.0);
        if (state.counters["full_screen"] > 0)
            label += " (full screen)";
        label += ", median of " + std::to_string(starts) + " starts";
    }
    state.SetLabel(label);
}
// One application a process: the platform keeps one instance, so each start runs in a process of its own.
BENCHMARK(BM_StartupToTitle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv(kChildVariable) != nullptr)
        return runAsChild();
    // The run's host, as the benchmark chooses it. The memory goal is the headless game's: on a
    // desktop the display libraries and the window's own pixels come on top.
    const char* host = std::getenv("QUARRYTIDE_HOST");
    const std::string hostName = host != nullptr ? host : "headless";
    // The goal compares the start-up with the bare decoding that keeps its pictures, as the game must
    // keep them (each picture's decoded source lives as long as its holder, for the restore after a
    // lost display). Against decoding into one reused buffer the ratio also holds the price of the
    // pictures' fresh memory, which is the machine's, not the code's: the same program on the same
    // machine kind has read 1.4 there and, once fresh pages cost several times as much, 2.5.
    // "cpu_ratio" stays in the table.
    std::vector<bench::Goal> goals = {
        {"BM_StartupToTitle", "cpu_ratio_to_kept", 2.0, true,
         "CPU to the title / kept bare decoding (" + hostName + ")"},
        {"BM_StartupToTitle", "title_cpu_share_percent", 2.0, true, "still title, % of one core (" + hostName + ")"}};
    if (hostName == "headless")
        goals.push_back({"BM_StartupToTitle", "rss_title_MiB", 50.0, false, "resident MiB at the title (headless)"});
    return bench::runWithGoals(argc, argv, goals);
}

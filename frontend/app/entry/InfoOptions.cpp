/*
 * Answers the informational options from the program's argument list before the game starts.
 * `answerInfoOption` scans the arguments and writes either the text `usageText` builds or the
 * version that `programVersion` hands back from the build's constant. It then turns the state of
 * the output stream into an exit status. Nothing here touches a window, a lock or a player's file.
 */
#include "frontend/app/entry/InfoOptions.h"

#include "frontend/app/ProgramVersion.h"

#include <ostream>

const char* programVersion()
{
    return kProgramVersion;
}

std::string usageText()
{
    return "Usage: quarrytide [--help | --version | /update]\n"
           "\n"
           "Quarrytide, a puzzle game about mining for gold. Without arguments it starts the game: in a\n"
           "window, or headless where no display opens.\n"
           "\n"
           "  --help      print this text and end\n"
           "  --version   print the version and end\n"
           "  /update     run only the update check: on a desktop in its dialog, otherwise on standard output\n"
           "\n"
           "Environment:\n"
           "  QUARRYTIDE_HOST      sdl (a window) or headless (none); unset, sdl is tried where a display\n"
           "                       is named, else the game runs headless\n"
           "  QUARRYTIDE_REGISTRY  the settings file, instead of $XDG_CONFIG_HOME/quarrytide/registry\n"
           "  QUARRYTIDE_FONT      a TrueType font for the text drawn in the system font (DejaVu Sans\n"
           "                       otherwise)\n"
           "  XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR, HOME, TMPDIR\n"
           "                       where the player's files, the cache and the locks go\n"
           "  DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER, SDL_AUDIODRIVER\n"
           "                       the display and sound SDL uses\n"
           "\n"
           "Files:\n"
           "  $XDG_DATA_HOME/quarrytide/ (~/.local/share/quarrytide/)\n"
           "                       players, high scores, statistics, saved games (savegames/) and the\n"
           "                       log, game.log; a damaged file is kept beside itself as NAME.damaged\n"
           "  $XDG_CONFIG_HOME/quarrytide/registry (~/.config/quarrytide/registry)\n"
           "                       the options and service settings\n"
           "  $XDG_CACHE_HOME/quarrytide/ (~/.cache/quarrytide/)\n"
           "                       what the update check downloads\n"
           "\n"
           "Exit status: 0 when the game ends normally (its window closed, SIGTERM, SIGINT or SIGHUP);\n"
           "1 when it cannot start, its display went away, an update check did not work or what it was\n"
           "asked to print could not be written; 255 when a copy is already running. A game that has not\n"
           "ended 5 seconds after a signal is ended by it.\n"
           "\n"
           "See quarrytide(6) for more.\n";
}

std::optional<int> answerInfoOption(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors)
{
    // Index 0 is the program path and is skipped. Only the first `--help` or `--version` is
    // answered, and any later argument is never looked at. For {"game", "/update", "--version",
    // "--help"}, only the version is printed and "/update" is passed over.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument != "--help" && argument != "--version")
            continue;
        if (argument == "--help")
            out << usageText();
        else
            out << "quarrytide " << programVersion() << '\n';
        // Flushing before the state is tested makes a failed buffered write show up in `out` now.
        // Without it, a write to a full device could fail only later, after 0 had already been
        // returned.
        out.flush();
        if (out)
            return 0;
        // A closed or full output (`quarrytide --help > /dev/full`) is not an answer given.
        errors << "quarrytide: could not write the " << (argument == "--help" ? "usage" : "version") << ".\n";
        // Status 1 is the same status the usage text gives for output that could not be written.
        return 1;
    }
    // An empty list, or one holding only the program path, also ends here with no value.
    return std::nullopt;
}

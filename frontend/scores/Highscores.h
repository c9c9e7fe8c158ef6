// The local highscore lists: one ranked list per game mode and group size (threes "TRIPLE", fours
// "QUATTRO"), kept in the configuration tree under "highscores". Results rank by depth, then score,
// level, gold and time, each larger-is-better; a new result goes above an older equal one.
#pragma once

#include <map>
#include <string>
#include <vector>

class Properties;

// Where the tables are kept: the tree their results are recorded in, and the save that writes it (the
// program's configuration, PlayerConfig, which links itself to the tables it stores). An interface, so
// that the tables never include the configuration.
class ScoreStore {
public:
    virtual Properties& tree() = 0;
    virtual bool save() = 0;

protected:
    ~ScoreStore() = default;
};

struct HighscoreEntry {
    std::string name;
    int level = 0;
    int score = 0;
    int time = 0;
    int gold = 0;
    double depth = 0.0;
};

class Highscores {
public:
    using Table = std::vector<HighscoreEntry>;

    Highscores() = default;
    virtual ~Highscores() = default;

    // The program's tables.
    static Highscores& instance();

    // Makes sure every mode of "LIST_GAMEMODE_NAMES" has both tables; a mode of the modes' table that
    // the list lacks, and a word of it that is no mode, are named in the log.
    void init();
    // The configuration that stores these tables: results are recorded in it and it is saved after
    // each. Without one a result only takes its place.
    void keepIn(ScoreStore* config) { configuration = config; }
    ScoreStore* keptIn() const { return configuration; }

    // Fills the tables from the configuration's "highscores" (made-up entries where it holds none).
    void read(Properties& config);
    // Stores the tables into the configuration's "highscores".
    void write(Properties& config) const;

    // The layout integer "INT_NUM_HIGHSCORES".
    static int getMaxEntries();
    bool qualifies(const std::string& mode, bool quattro, int level, int score, int time, int gold, double depth);
    // Enters a result; its 1-based place, or 0 when it does not qualify. Records the place in the
    // configuration kept in ("lastscoregame", "lastscorequattro", "lastscorerank") and saves it.
    int addScore(const std::string& mode, bool quattro, const std::string& name, int level, int score, int time,
                 int gold, double depth);
    // Refills every table with made-up entries from "LIST_HIGHSCORE_DUMMY_NAMES".
    void resetToDummies(Properties& config);
    // resetToDummies on the configuration kept in, then saves it.
    void resetAndSave();
    // One table, created empty when absent.
    Table& table(const std::string& mode, bool quattro);
    const std::map<std::string, std::map<bool, Table>>& tables() const { return tables_; }

private:
    std::map<std::string, std::map<bool, Table>> tables_;
    ScoreStore* configuration = nullptr;
};

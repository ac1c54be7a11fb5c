// A table of seeded scripted runs of the real game, headless, each pinned to the dumps it printed when
// the table was made: any change to what the game simulates, draws from its generators or stores shows
// here as the first line and field that differ. Set ZORVEX_WRITE_GOLDEN=1 to write the files anew
// after a change that is meant to alter the game.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/SqliteSettingsStore.h"

namespace {

struct Case {
    // Picks the case on the command line and also names its golden file, so renaming a case means
    // renaming its .jsonl file too.
    const char* name;
    const char* script;
    const char* clock;  // null: the seed alone fixes the run
    int seed;
    // Values are written as text here. main stores those that look like whole numbers as ints and
    // the rest as strings.
    std::vector<std::pair<const char*, const char*>> store;  // stored before the run
    const char* lang = "en";
};

const std::vector<Case>& cases() {
    // Built once and kept for the whole program, so the pointer main takes to an entry stays
    // valid. Cases may share a script and differ only in settings, as the two solo_hands cases do.
    static const std::vector<Case> table = {
        {"menu_tour", "menu_tour.txt", "2026-12-23T10:00:00Z", 5, {}},
        {"menu_tour_ru", "menu_tour.txt", "2027-01-01T00:00:30Z", 8, {}, "ru"},
        {"solo_bot_continue", "solo_bot_continue.txt", "2026-12-23T10:00:00Z", 5, {}},
        {"solo_hands", "solo_hands.txt", "2026-06-01T21:17:43Z", 17, {}},
        {"solo_hands_model2", "solo_hands.txt", "2026-06-01T21:17:43Z", 17, {{"tipeSputnik", "2"}}},
        {"solo_long_model1",
         "solo_long_bot.txt",
         "2026-03-10T12:00:00Z",
         3,
         {{"tipeSputnik", "1"}, {"buySputnik1", "1"}, {"rotateSpeed1", "12"}, {"speed1", "9"}}},
        {"solo_long_model2_upgraded",
         "solo_long_bot.txt",
         "2026-09-30T23:59:50Z",
         23,
         {{"tipeSputnik", "2"},
          {"buySputnik2", "1"},
          {"rotateSpeed2", "19"},
          {"speed2", "19"},
          {"sheet2", "19"},
          {"timeBattary2", "19"}}},
        {"garage_buy", "garage_buy.txt", "2026-12-23T10:00:00Z", 5, {{"coins", "20000"}}},
        {"solo_seed_only", "solo_bot_continue.txt", nullptr, 41, {}},
    };
    return table;
}

bool isInt(const std::string& s) {
    if (s.empty()) return false;
    // A leading minus is skipped, and the rest must be digits: "-12" passes, "1.5" and "+3" do
    // not.
    for (std::size_t i = s[0] == '-' ? 1 : 0; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// Runs the game and returns what it printed on stdout; the exit status goes to `status`.
std::string run(const std::vector<std::string>& args, int& status) {
    int out[2];
    if (pipe(out) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer. The other pointers lead into
        // args, which outlives the call.
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied from
        // the parent, and the nonzero 127 makes main report a failed run.
        _exit(127);
    }
    // The parent must drop its own write end, or the read loop would never see the end of the
    // output.
    close(out[1]);
    std::string text;
    char buf[1 << 16];
    // The output is drained before waiting for the child. In the other order a child with more
    // output than the pipe holds would block, and both would wait forever.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    waitpid(child, &status, 0);
    return text;
}

std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream is(s);
    for (std::string l; std::getline(is, l);) out.push_back(l);
    return out;
}

// Where two dump lines first part: the text around the first differing character.
std::string firstDifference(const std::string& want, const std::string& got) {
    std::size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
    // Steps back to the start of the field that differs. For {"a":1,"b":2} against {"a":1,"b":3}
    // the texts part at index 11 and the cut falls at 6, so the message begins with ,"b":
    const std::size_t from = want.rfind(",\"", i) == std::string::npos ? 0 : want.rfind(",\"", i);
    // from is never past the first difference, so it lies within both strings and substr cannot
    // throw.
    return "  expected: ..." + want.substr(from, 120) + "\n  got:      ..." + got.substr(from, 120);
}

}  // namespace

int main(int argc, char** argv) {
    // Exit status 2 means a wrong call, 1 a failed or differing run, and 0 a match or a newly
    // written file.
    if (argc != 5) {
        std::cerr << "usage: golden_runs ZORVEX CASE GOLDEN_DIR WORK_DIR\n";
        return 2;
    }
    const std::string zorvex = argv[1], name = argv[2];
    const std::filesystem::path goldenDir = argv[3], work = argv[4];
    const Case* c = nullptr;
    for (const Case& k : cases())
        if (name == k.name) c = &k;
    if (!c) {
        std::cerr << "no case named " << name << "\n";
        return 2;
    }
    // Settings left from an earlier run would change this one. The whole directory is deleted, so
    // WORK_DIR must hold nothing worth keeping.
    std::filesystem::remove_all(work);
    {
        // The inner block ends the store's life before the game starts on the same directory.
        platform::SqliteSettingsStore store(work, [](const std::string&) {});
        for (const auto& [key, value] : c->store) {
            if (isInt(value))
                store.setInt(key, std::stoi(value));
            else
                store.setString(key, value);
        }
    }
    int status = 0;
    std::vector<std::string> args = {zorvex,       "--headless",
                                     "--data-dir", work.string(),
                                     "--seed",     std::to_string(c->seed),
                                     "--lang",     c->lang,
                                     "--script",   (goldenDir / c->script).string()};
    // Without a clock the option is left out altogether.
    if (c->clock) args.insert(args.end(), {"--clock", c->clock});
    const std::string got = run(args, status);
    // A game killed by a signal has no exit status, so WIFEXITED is asked first. The check stands
    // before the writing below, so a failed run cannot replace a golden file.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << name << ": the game failed (status " << status << ")\n";
        return 1;
    }
    const std::filesystem::path golden = goldenDir / (std::string(name) + ".jsonl");
    // Only the exact value 1 writes. Unset, empty or 0 goes on to the comparison.
    if (const char* w = std::getenv("ZORVEX_WRITE_GOLDEN"); w && std::string(w) == "1") {
        std::ofstream(golden, std::ios::binary) << got;
        std::cout << "wrote " << golden << "\n";
        return 0;
    }
    std::ifstream in(golden, std::ios::binary);
    if (!in) {
        std::cerr << "missing " << golden << " (ZORVEX_WRITE_GOLDEN=1 writes it)\n";
        return 1;
    }
    std::stringstream want;
    want << in.rdbuf();
    const auto a = lines(want.str()), b = lines(got);
    // Runs to the end of the longer list, so missing or extra dumps count as a difference too. The
    // run stops at the first one.
    for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
        if (i < a.size() && i < b.size() && a[i] == b[i]) continue;
        std::cerr << name << ": dump " << i + 1 << " differs from " << golden.filename().string() << "\n";
        if (i < a.size() && i < b.size())
            std::cerr << firstDifference(a[i], b[i]) << "\n";
        else
            std::cerr << "  expected " << a.size() << " dumps, got " << b.size() << "\n";
        return 1;
    }
    std::cout << name << ": " << a.size() << " dumps identical\n";
    return 0;
}

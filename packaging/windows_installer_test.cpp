// SPDX-License-Identifier: MIT
// The Windows installer, run silently under Wine as a user or an administrator would run it: what
// it installs, the shortcut and the entry in the list of installed programs, the installed program
// opening its window and closing with exit code 0, and an uninstaller that leaves nothing behind.
// Also what the portable zip holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/window/process.h"
#include "tests/window/x_session.h"

namespace fs = std::filesystem;
using window_test::ChildProcess;
using window_test::CommandResult;
using window_test::Environment;
using window_test::kPatience;
using window_test::Milliseconds;
using window_test::XSession;
using namespace std::chrono_literals;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The licence as Windows' own editors want it, each line ended by CR LF.
std::string WindowsLicence() {
    std::string text;
    for (const char c : ReadFile(LICENSE_FILE))
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return text;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' ||
                             text.back() == '\0')) {
        text.pop_back();
    }
    return text;
}

// What a shell link (.lnk) opens, and where its icon comes from.
struct Shortcut {
    std::string target;
    std::string icon;
    int icon_index = 0;
};

template <typename T>
T Read(const std::string& data, std::size_t at) {
    T value{};
    if (at + sizeof value <= data.size()) std::memcpy(&value, data.data() + at, sizeof value);
    return value;
}

// The parts of the shell link format that tell the target and the icon.
std::optional<Shortcut> ReadShortcut(const fs::path& path) {
    const std::string data = ReadFile(path);
    if (data.size() < 0x4C || Read<std::uint32_t>(data, 0) != 0x4C) return std::nullopt;
    enum : std::uint32_t {
        kTargetIdList = 1U << 0,
        kLinkInfo = 1U << 1,
        kIconLocation = 1U << 6,
        kUnicode = 1U << 7,
    };
    const auto flags = Read<std::uint32_t>(data, 0x14);
    Shortcut shortcut;
    shortcut.icon_index = Read<std::int32_t>(data, 0x38);
    std::size_t at = 0x4C;
    if (flags & kTargetIdList) at += 2 + Read<std::uint16_t>(data, at);
    if (flags & kLinkInfo) {
        const auto size = Read<std::uint32_t>(data, at);
        const auto local_path = at + Read<std::uint32_t>(data, at + 16);
        if (local_path < data.size()) shortcut.target = data.c_str() + local_path;
        at += size;
    }
    // Name, relative path, working folder, arguments, icon: each counted, each only if flagged.
    for (std::uint32_t flag = 1U << 2; flag <= kIconLocation; flag <<= 1) {
        if (!(flags & flag)) continue;
        const std::size_t count = Read<std::uint16_t>(data, at);
        at += 2;
        std::string text;
        for (std::size_t i = 0; i < count && at < data.size(); ++i) {
            const char16_t unit = (flags & kUnicode) ? Read<char16_t>(data, at) : data[at];
            at += (flags & kUnicode) ? 2 : 1;
            text += unit < 0x80 ? static_cast<char>(unit) : '?';
        }
        if (flag == kIconLocation) shortcut.icon = Trimmed(text);
    }
    return shortcut;
}

// One way of installing: for the user running the installer, or for every user.
struct InstallMode {
    const char* name;
    std::vector<std::string> flags;  // what the installer is given besides /S
    int runs;                        // how often it is run: a second run updates the first
    const char* hive;                // where the entry in the list of programs goes
    std::string uninstall_flag;      // how the entry tells the uninstaller which way it was
    const char* programs;            // the folder installed into, Windows' variables expanded
    const char* start_menu;          // the folder of the Start menu's programs, likewise
};

void PrintTo(const InstallMode& mode, std::ostream* out) { *out << mode.name; }

constexpr const char* kUninstallKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\varnek2009";

// The words of a Windows command line, quotes taken off.
std::vector<std::string> CommandWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool any = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

// A Wine prefix of the test's own on a virtual X server, in a folder that the test empties first.
class WindowsInstaller : public testing::TestWithParam<InstallMode> {
  protected:
    void SetUp() override {
        folder_ = fs::path(TEST_FOLDER) / GetParam().name;
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "home");
        session_ = std::make_unique<XSession>(96, folder_);
        env_ = window_test::InheritedEnvironment();
        env_["DISPLAY"] = session_->Display();
        env_["WINEPREFIX"] = (folder_ / "prefix").string();
        env_["WINEDEBUG"] = "-all";
        // No offers to install .NET or a browser engine, and no entries in the host desktop's
        // menu made from the Start menu's shortcuts.
        env_["WINEDLLOVERRIDES"] = "mscoree,mshtml=;winemenubuilder.exe=d";
        // Whatever Wine links to the user's home stays in the test's folder.
        env_["HOME"] = (folder_ / "home").string();
        const CommandResult boot = Wine({"wineboot", "-i"}, 120s);
        ASSERT_TRUE(boot.Succeeded()) << boot.err;
        ASSERT_TRUE(EndWine());
    }

    void TearDown() override {
        // Every process of the prefix ends with the test.
        EXPECT_TRUE(EndWine()) << "Wine's processes did not end";
        session_.reset();
        // A prefix takes a few hundred megabytes; what failed stays to be looked at.
        if (!HasFailure()) fs::remove_all(folder_);
    }

    // Debian's wine puts its commands on the search path; wine64 alone keeps them in its folder.
    static std::string Tool(const std::string& name) {
        const fs::path on_path = "/usr/bin/" + name;
        if (fs::exists(on_path)) return on_path.string();
        return "/usr/lib/wine/" + (name == "wine" ? std::string("wine64") : name);
    }

    // Runs a Windows program to its end. Wine's services outlive it by seconds and would hold a
    // pipe open that long, so its output goes through files.
    CommandResult Wine(const std::vector<std::string>& args, Milliseconds timeout = 60s) {
        const fs::path out = folder_ / "wine.out";
        const fs::path err = folder_ / "wine.err";
        std::vector<std::string> argv{
            "sh",
            "-c",
            "out=$1 err=$2; shift 2; exec \"$@\" >\"$out\" 2>\"$err\" </dev/null",
            "sh",
            out.string(),
            err.string(),
            Tool("wine")};
        argv.insert(argv.end(), args.begin(), args.end());
        CommandResult result = window_test::RunCommand(argv, env_, {}, timeout);
        result.out = ReadFile(out);
        result.err = ReadFile(err);
        return result;
    }

    // Waits until every process of the prefix has ended and Wine has written its registry.
    bool WaitForWine() {
        return window_test::RunCommand({Tool("wineserver"), "-w"}, env_, {}, 60s)
            .status.has_value();
    }

    // The command lines of the prefix's processes, Wine's own services among them, a line each.
    std::string WineProcesses() const {
        const std::string marker = "WINEPREFIX=" + env_.at("WINEPREFIX");
        std::string lines;
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::string environ = ReadFile(entry.path() / "environ");
            bool ours = false;
            for (std::size_t at = 0; at < environ.size() && !ours;) {
                const std::size_t end = environ.find('\0', at);
                ours = environ.compare(at, end - at, marker) == 0;
                at = end == std::string::npos ? end : end + 1;
            }
            if (!ours) continue;
            std::string command = ReadFile(entry.path() / "cmdline");
            std::replace(command.begin(), command.end(), '\0', ' ');
            lines += name + " " + Trimmed(command) + "\n";
        }
        return lines;
    }

    // Ends every process of the prefix now; Wine writes its registry as it stops.
    bool EndWine() {
        // -k fails when no server runs, which is as good.
        return window_test::RunCommand({Tool("wineserver"), "-k"}, env_, {}, 20s)
                   .status.has_value() &&
               WaitForWine();
    }

    // A path with Windows' variables in it, expanded by Windows' own shell.
    std::string Expanded(const std::string& path) {
        std::string echoed = Trimmed(Wine({"cmd", "/c", "echo", path}).out);
        // A path with spaces reaches echo quoted, and echo says it as it gets it.
        std::erase(echoed, '"');
        return echoed;
    }

    fs::path UnixPath(const std::string& windows_path) {
        return Trimmed(Wine({"winepath", "-u", windows_path}).out);
    }

    // The values of a registry key, or nothing when there is no such key.
    std::optional<std::map<std::string, std::string>> RegistryKey(const std::string& key) {
        const CommandResult query = Wine({"reg", "query", key});
        if (!query.Succeeded()) return std::nullopt;
        std::map<std::string, std::string> values;
        std::istringstream lines(query.out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(Trimmed(line));
            std::string name, type, value;
            if (!(words >> name >> type) || !type.starts_with("REG_")) continue;
            std::getline(words >> std::ws, value);
            values[name] = value;
        }
        return values;
    }

    // The software keys of both hives as Wine keeps them on disk, a line a key and a line a
    // value, without the times of change; read once the prefix's processes have ended.
    std::set<std::string> Registry() {
        std::set<std::string> lines;
        for (const char* hive : {"user", "system"}) {
            std::istringstream file(ReadFile(folder_ / "prefix" / (std::string(hive) + ".reg")));
            std::string key;
            for (std::string line; std::getline(file, line);) {
                if (line.starts_with("[")) {
                    key = line.substr(0, line.rfind(']') + 1);
                    if (key.starts_with("[Software\\\\")) lines.insert(hive + (" " + key));
                } else if (key.starts_with("[Software\\\\") && !line.empty() &&
                           !line.starts_with("#")) {
                    lines.insert(hive + (" " + key + " " + line));
                }
            }
        }
        return lines;
    }

    // Every file and folder of the prefix's drive but two kinds that Windows makes for itself:
    // the temporary folders, where the uninstaller runs from a copy of itself that Windows
    // deletes at the next restart, and the compiled driver descriptions (.pnf) it writes as
    // devices appear.
    std::set<std::string> Drive() {
        std::set<std::string> paths;
        const fs::path drive = folder_ / "prefix" / "drive_c";
        for (auto it = fs::recursive_directory_iterator(drive); it != fs::end(it); ++it) {
            const std::string path = fs::relative(it->path(), drive).generic_string();
            const std::string name = it->path().filename().string();
            if (name == "Temp" || name == "temp") {
                it.disable_recursion_pending();
            } else if (!(path.starts_with("windows/inf/") && path.ends_with(".pnf"))) {
                paths.insert(path);
            }
        }
        return paths;
    }

    fs::path folder_;
    std::unique_ptr<XSession> session_;
    Environment env_;
};

template <typename T>
std::set<T> Without(const std::set<T>& all, const std::set<T>& taken) {
    std::set<T> rest;
    for (const T& item : all) {
        if (!taken.contains(item)) rest.insert(item);
    }
    return rest;
}

TEST_P(WindowsInstaller, InstallsStartsAndUninstallsWithoutATrace) {
    const InstallMode& mode = GetParam();
    const std::string key = mode.hive + std::string(kUninstallKey);
    const std::set<std::string> drive_before = Drive();
    const std::set<std::string> registry_before = Registry();

    std::vector<std::string> install{INSTALLER, "/S"};
    install.insert(install.end(), mode.flags.begin(), mode.flags.end());
    for (int run = 0; run < mode.runs; ++run) {
        const CommandResult installed = Wine(install, 120s);
        ASSERT_TRUE(installed.Succeeded()) << installed.err;
    }

    const std::string folder = Expanded(mode.programs) + "\\varnek2009";
    const std::string program = folder + "\\varnek2009.exe";
    const fs::path unix_folder = UnixPath(folder);
    ASSERT_TRUE(fs::is_directory(unix_folder)) << "nothing installed in " << folder;
    std::set<std::string> files;
    for (const auto& file : fs::directory_iterator(unix_folder)) {
        files.insert(file.path().filename().string());
    }
    EXPECT_EQ(files, (std::set<std::string>{"LICENSE.txt", "uninstall.exe", "varnek2009.exe"}));
    EXPECT_EQ(ReadFile(unix_folder / "varnek2009.exe"), ReadFile(WINDOWS_PROGRAM));
    EXPECT_EQ(ReadFile(unix_folder / "LICENSE.txt"), WindowsLicence());

    const fs::path link = UnixPath(Expanded(mode.start_menu) + "\\varnek2009.lnk");
    const std::optional<Shortcut> shortcut = ReadShortcut(link);
    ASSERT_TRUE(shortcut.has_value()) << "no shortcut at " << link;
    EXPECT_EQ(shortcut->target, program);
    EXPECT_EQ(shortcut->icon, program);
    EXPECT_EQ(shortcut->icon_index, 0);

    const auto entry = RegistryKey(key);
    ASSERT_TRUE(entry.has_value()) << "no entry " << key;
    const std::string uninstaller = "\"" + folder + "\\uninstall.exe\" " + mode.uninstall_flag;
    const std::map<std::string, std::string> expected = {
        {"DisplayName", "varnek2009"},
        {"DisplayVersion", VERSION},
        {"Publisher", PUBLISHER},
        {"DisplayIcon", program + ",0"},
        {"InstallLocation", folder},
        {"UninstallString", uninstaller},
        {"QuietUninstallString", uninstaller + " /S"},
    };
    std::map<std::string, std::string> actual;
    for (const auto& [name, value] : *entry) {
        if (expected.contains(name)) actual[name] = value;
    }
    EXPECT_EQ(actual, expected);

    {
        ChildProcess::Options options;
        options.env = env_;
        options.log = folder_ / "program.log";
        // Opened through the shortcut, as the Start menu opens it; start /wait ends with the
        // program, and with its exit code.
        ChildProcess started({Tool("wine"), "start", "/wait", "/unix", link.string()}, options);
        // Wine makes its services in the prefix first.
        constexpr Milliseconds kShowingTime = 2 * kPatience;
        // The main window, not the application's window that stands for it in the task bar.
        std::vector<std::string> shown;
        window_test::WaitUntil(
            [&] { return !(shown = session_->ShownWindowsNamed("VARNEK2009")).empty(); },
            kShowingTime, 100ms);
        ASSERT_FALSE(shown.empty()) << "the installed program showed no window within "
                                    << window_test::Seconds(kShowingTime);
        const std::string window = shown.front();
        session_->Xdotool(
            {"windowactivate", "--sync", window, "key", "--clearmodifiers", "alt+F4"});
        const auto ended = started.WaitForExit(kPatience);
        ASSERT_TRUE(ended.has_value())
            << "the program still runs " << window_test::Seconds(kPatience) << " after Alt+F4";
        EXPECT_TRUE(ended->Exited() && ended->Code() == 0) << ended->Describe();
        // start /wait ends as Windows sees the program end; its process may go on a while yet,
        // holding its file, which the uninstaller then cannot delete.
        EXPECT_TRUE(window_test::WaitUntil(
            [this] { return WineProcesses().find("varnek2009.exe") == std::string::npos; },
            kPatience, 100ms))
            << "the program's process still runs " << window_test::Seconds(kPatience)
            << " after it ended:\n"
            << WineProcesses();
    }

    // As the list of installed programs runs it.
    std::vector<std::string> uninstall = CommandWords(entry->at("QuietUninstallString"));
    ASSERT_FALSE(uninstall.empty());
    const CommandResult uninstalled = Wine(uninstall, 120s);
    EXPECT_TRUE(uninstalled.Succeeded()) << uninstalled.err;
    // The uninstaller hands over to its copy in the temporary folder, told the folder with
    // "_?=", and ends at once; the copy is done when it ends. Wine's services may take their
    // time after it, so they are ended rather than waited for.
    const auto uninstalling = [this] {
        const std::string processes = WineProcesses();
        return processes.find("uninstall.exe") != std::string::npos ||
               processes.find("_?=") != std::string::npos;
    };
    ASSERT_TRUE(window_test::WaitUntil([&] { return !uninstalling(); }, 60s, 100ms))
        << "the uninstaller still runs:\n"
        << WineProcesses();
    ASSERT_TRUE(EndWine()) << "Wine's processes did not end:\n" << WineProcesses();

    EXPECT_FALSE(fs::exists(unix_folder)) << folder << " is left";
    EXPECT_FALSE(fs::exists(link)) << link << " is left";
    EXPECT_EQ(Without(Drive(), drive_before), std::set<std::string>{}) << "left on the drive";
    EXPECT_EQ(Without(Registry(), registry_before), std::set<std::string>{})
        << "left in the registry";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WindowsInstaller,
    testing::Values(
        // What a double click or a silent run does without being told, twice.
        InstallMode{"ForTheUser",
                    {},
                    2,
                    "HKCU",
                    "/CurrentUser",
                    "%LOCALAPPDATA%\\Programs",
                    "%APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs"},
        InstallMode{"ForEveryUser",
                    {"/AllUsers"},
                    1,
                    "HKLM",
                    "/AllUsers",
                    "%ProgramFiles%",
                    "%ProgramData%\\Microsoft\\Windows\\Start Menu\\Programs"},
        // A folder of the user's choice, inside one that the installer has to make, twice.
        InstallMode{"ForEveryUserElsewhere",
                    {"/AllUsers", "/D=C:\\Tools\\varnek2009"},
                    2,
                    "HKLM",
                    "/AllUsers",
                    "C:\\Tools",
                    "%ProgramData%\\Microsoft\\Windows\\Start Menu\\Programs"}),
    [](const testing::TestParamInfo<InstallMode>& info) { return std::string(info.param.name); });

TEST(WindowsZip, HoldsTheProgramAndItsLicenceInAFolderOfItsOwn) {
    const fs::path folder = fs::path(TEST_FOLDER) / "zip";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const CommandResult unpacked = window_test::RunCommand(
        {CMAKE_COMMAND, "-E", "chdir", folder.string(), CMAKE_COMMAND, "-E", "tar", "xf", ZIP},
        window_test::InheritedEnvironment());
    ASSERT_TRUE(unpacked.Succeeded()) << unpacked.err;
    std::set<std::string> files;
    for (const auto& file : fs::recursive_directory_iterator(folder)) {
        files.insert(fs::relative(file.path(), folder).generic_string());
    }
    const std::string top = fs::path(ZIP).stem().string();
    EXPECT_EQ(files, (std::set<std::string>{top, top + "/LICENSE.txt", top + "/varnek2009.exe"}));
    EXPECT_EQ(ReadFile(folder / top / "varnek2009.exe"), ReadFile(WINDOWS_PROGRAM));
    EXPECT_EQ(ReadFile(folder / top / "LICENSE.txt"), WindowsLicence());
}

}  // namespace

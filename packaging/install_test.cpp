// SPDX-License-Identifier: MIT
// The Debian package: what lintian says of it, whether its documents agree with it, and, with
// root or sudo without a password, installing it on this machine, starting the program the way a
// desktop menu would and removing the package again.

#include <fcntl.h>
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// How long the test waits for what the program, the X server or the window manager is to do: far
// beyond what a busy machine takes, so that only what never happens runs into it.
constexpr std::chrono::seconds kPatience(30);

constexpr const char* kPackage = "varnek2009";
const std::string kDesktopEntry = "/usr/share/applications/org.example.varnek2009.desktop";

struct Result {
    int status;
    std::string output;
};

Result Shell(const std::string& command) {
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return {-1, "cannot run: " + command};
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// A child process, ended by its id when it goes out of scope.
class Child {
  public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
          bool quiet, int fd3 = -1) {
        pid_ = fork();
        if (pid_ != 0) return;
        for (const std::string& assignment : environment) putenv(strdup(assignment.c_str()));
        if (fd3 >= 0) dup2(fd3, 3);
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0 && !exit_code_) {
            kill(pid_, SIGTERM);
            if (!WaitFor(5s)) {
                kill(pid_, SIGKILL);
                WaitFor(5s);
            }
        }
    }

    [[nodiscard]] pid_t pid() const { return pid_; }

    // The exit code, once the process has ended within the limit.
    std::optional<int> WaitFor(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!exit_code_ && pid_ > 0) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            } else if (std::chrono::steady_clock::now() > end) {
                break;
            } else {
                std::this_thread::sleep_for(50ms);
            }
        }
        return exit_code_;
    }

  private:
    pid_t pid_ = -1;
    std::optional<int> exit_code_;
};

// Xvfb on a display it picks itself, with openbox to manage the window.
class XSession {
  public:
    // What went wrong, or nothing once the window manager runs.
    std::string Start() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return "no pipe for Xvfb";
        server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                                                 "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                        std::vector<std::string>{}, true, fds[1]);
        close(fds[1]);
        std::string number;
        pollfd readable{fds[0], POLLIN, 0};
        const int patience = static_cast<int>(std::chrono::milliseconds(kPatience).count());
        for (char c = 0;
             c != '\n' && poll(&readable, 1, patience) > 0 && read(fds[0], &c, 1) == 1;) {
            if (c != '\n') number += c;
        }
        close(fds[0]);
        if (number.empty()) return "Xvfb did not start";
        display_ = ":" + number;
        manager_.emplace(std::vector<std::string>{"openbox"},
                         std::vector<std::string>{"DISPLAY=" + display_}, true);
        // A window mapped before the window manager is up may never be managed. openbox announces
        // itself early; the list of its clients comes last, as its startup ends.
        for (const auto end = std::chrono::steady_clock::now() + kPatience;
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(50ms)) {
            if (X("xprop -root _NET_CLIENT_LIST").output.find("window id") != std::string::npos) {
                return {};
            }
        }
        return "openbox did not finish starting within 30 s";
    }

    [[nodiscard]] const std::string& display() const { return display_; }
    [[nodiscard]] Result X(const std::string& command) const {
        return Shell("DISPLAY=" + display_ + " " + command);
    }

  private:
    std::optional<Child> server_;
    std::optional<Child> manager_;  // declared after the server, so it is ended first
    std::string display_;
};

// "" as root, "sudo -n " where sudo needs no password, nothing where neither works.
std::optional<std::string> Privilege() {
    if (geteuid() == 0) return std::string();
    if (Shell("sudo -n true").status == 0) return std::string("sudo -n ");
    return std::nullopt;
}

bool Installed() {
    return Shell(std::string("dpkg-query -W -f='${Status}' ") + kPackage).output ==
           "install ok installed";
}

// The command of the desktop entry's Exec key, split into words, without field codes.
std::vector<std::string> ExecCommand(const std::string& desktop_entry) {
    std::ifstream file(desktop_entry);
    std::string line;
    bool main_group = false;
    while (std::getline(file, line)) {
        if (line.starts_with('[')) main_group = line == "[Desktop Entry]";
        if (!main_group || !line.starts_with("Exec=")) continue;
        std::istringstream words(line.substr(5));
        std::vector<std::string> argv;
        for (std::string word; words >> word;) {
            if (!(word.size() == 2 && word[0] == '%')) argv.push_back(word);
        }
        return argv;
    }
    return {};
}

// Files (not folders) that the package holds, as absolute paths.
std::set<std::string> PackageFiles(const std::string& package) {
    std::istringstream listing(Shell("dpkg-deb -c " + package).output);
    std::set<std::string> files;
    for (std::string line; std::getline(listing, line);) {
        if (line.empty() || line[0] == 'd') continue;
        const std::string path = line.substr(line.rfind(' ') + 1);
        files.insert(path.starts_with("./") ? path.substr(1) : path);
    }
    return files;
}

class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "varnek2009-package-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        // apt reads the package as its own unprivileged user.
        if (!path_.empty()) chmod(path_.c_str(), 0755);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    [[nodiscard]] const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Builds the package from this build into `folder`; its path, or nothing with what went wrong.
std::string BuildPackage(const fs::path& folder, std::string& error) {
    const Result pack =
        Shell(CPACK_COMMAND " --config " CPACK_CONFIG " -G DEB -B " + folder.string());
    if (pack.status == 0) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".deb") return entry.path().string();
        }
    }
    error = pack.output;
    return {};
}

std::string Field(const std::string& deb, const std::string& name) {
    return FirstLine(Shell("dpkg-deb -f " + deb + " " + name).output);
}

// The package, built afresh from this build into a folder of the test's own.
class DebianPackage : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        std::string error;
        deb_ = BuildPackage(folder_.path(), error);
        ASSERT_FALSE(deb_.empty()) << error;
    }

    TemporaryFolder folder_;
    std::string deb_;
};

TEST_F(DebianPackage, PassesLintianWithoutErrorOrWarning) {
    const Result lintian = Shell(
        "lintian --pedantic --display-info --no-tag-display-limit --fail-on error,warning " + deb_);
    std::istringstream lines(lintian.output);
    std::vector<std::string> faults;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("E: ") || line.starts_with("W: ")) faults.push_back(line);
    }
    EXPECT_EQ(faults, std::vector<std::string>{}) << lintian.output;
    EXPECT_EQ(lintian.status, 0) << lintian.output;
}

// The names of the packages a relation field lists, versions and alternatives left out.
std::set<std::string> Relations(const std::string& field) {
    std::set<std::string> names;
    std::istringstream items(field);
    for (std::string item; std::getline(items, item, ',');) {
        std::istringstream words(item);
        std::string name;
        if (words >> name) names.insert(name);
    }
    return names;
}

// What the library scan finds, and what it cannot: the font the layout is fitted to, loaded at
// run time. Installed without recommended packages, the program must still get it.
TEST_F(DebianPackage, DependsOnItsLibrariesAndTheFontOfItsLayout) {
    const std::set<std::string> depends = Relations(Field(deb_, "Depends"));
    for (const char* package : {"libc6", "libqt6widgets6", "libqt6gui6", "fonts-liberation2"}) {
        EXPECT_TRUE(depends.contains(package)) << "Depends lacks " << package;
    }
    EXPECT_FALSE(Relations(Field(deb_, "Recommends")).contains("fonts-liberation2"));
}

// The paths, or patterns of paths, that a manual page's FILES section names in its .I lines.
std::vector<std::string> ManualFiles(const std::string& page) {
    std::istringstream lines(page);
    std::vector<std::string> paths;
    bool files_section = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(".SH ")) files_section = line == ".SH FILES";
        if (files_section && line.starts_with(".I /")) paths.push_back(line.substr(3));
    }
    return paths;
}

// An attribute of the first element that has it, in a document we wrote ourselves.
std::string Attribute(const std::string& xml, const std::string& element, const std::string& name) {
    const std::size_t start = xml.find("<" + element + " ");
    if (start == std::string::npos) return {};
    const std::string key = " " + name + "=\"";
    const std::size_t at = xml.find(key, start);
    if (at == std::string::npos || at > xml.find('>', start)) return {};
    const std::size_t value = at + key.size();
    return xml.substr(value, xml.find('"', value) - value);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The package's changelog, AppStream release and manual page all name the package's version and
// one release date, and the manual lists exactly the files the package installs.
TEST_F(DebianPackage, DocumentsItsVersionAndFilesAlike) {
    const fs::path root = folder_.path() / "root";
    const Result unpack = Shell("dpkg-deb -x " + deb_ + " " + root.string());
    ASSERT_EQ(unpack.status, 0) << unpack.output;
    const std::string version = Field(deb_, "Version");
    ASSERT_FALSE(version.empty());

    const fs::path doc = root / "usr/share/doc" / kPackage;
    const std::string changelog = (folder_.path() / "changelog").string();
    ASSERT_EQ(Shell("gzip -dc " + (doc / "changelog.gz").string() + " > " + changelog).status, 0);
    const std::string parse = "dpkg-parsechangelog -l " + changelog + " -S ";
    EXPECT_EQ(FirstLine(Shell(parse + "Source").output), kPackage);
    EXPECT_EQ(FirstLine(Shell(parse + "Version").output), version);
    const std::string date = FirstLine(Shell("date -u -d \"$(" + parse + "Date)\" +%F").output);
    ASSERT_EQ(date.size(), 10U) << date;

    const std::string metainfo =
        ReadFile(root / "usr/share/metainfo/org.example.varnek2009.metainfo.xml");
    EXPECT_EQ(Attribute(metainfo, "release", "version"), version);
    EXPECT_EQ(Attribute(metainfo, "release", "date"), date);

    const Result page = Shell("gzip -dc " + (root / "usr/share/man/man1/varnek2009.1.gz").string());
    ASSERT_EQ(page.status, 0) << page.output;
    EXPECT_NE(page.output.find("\n.TH VARNEK2009 1 " + date + " \"varnek2009 " + version + "\""),
              std::string::npos)
        << "the manual's title line names another version or date";

    const std::vector<std::string> listed = ManualFiles(page.output);
    const std::set<std::string> files = PackageFiles(deb_);
    const auto matches = [](const std::string& pattern, const std::string& file) {
        return fnmatch(pattern.c_str(), file.c_str(), FNM_PATHNAME) == 0;
    };
    for (const std::string& file : files) {
        EXPECT_TRUE(std::ranges::any_of(listed, [&](const auto& p) { return matches(p, file); }))
            << "the manual's FILES section does not list " << file;
    }
    for (const std::string& pattern : listed) {
        EXPECT_TRUE(std::ranges::any_of(files, [&](const auto& f) { return matches(pattern, f); }))
            << "the manual lists " << pattern << ", which the package does not install";
    }
}

TEST_F(DebianPackage, InstallsStartsFromItsDesktopEntryAndRemovesCleanly) {
    const std::optional<std::string> as_root = Privilege();
    if (!as_root) GTEST_SKIP() << "installing a package needs root or sudo without a password";
    const std::string apt = *as_root +
                            "env DEBIAN_FRONTEND=noninteractive apt-get -y -q "
                            "-o DPkg::Lock::Timeout=120 ";

    // Another run of this test on the same machine would install and remove the same package.
    const int lock = open("/tmp/varnek2009-install-test.lock", O_RDONLY | O_CREAT, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);

    if (Installed() || fs::exists("/usr/bin/varnek2009")) {
        GTEST_SKIP() << "varnek2009 is already installed here and this test would remove it; "
                        "remove it first: apt-get purge varnek2009";
    }

    const std::string& deb_path = deb_;
    const std::string deb = fs::path(deb_path).filename().string();

    const std::set<std::string> files = PackageFiles(deb_path);
    std::set<std::string> expected = {"/usr/bin/varnek2009",
                                      kDesktopEntry,
                                      "/usr/share/metainfo/org.example.varnek2009.metainfo.xml",
                                      "/usr/share/man/man1/varnek2009.1.gz",
                                      "/usr/share/doc/varnek2009/changelog.gz",
                                      "/usr/share/doc/varnek2009/copyright"};
    for (const int size : {32, 64, 128, 256, 512}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        expected.insert("/usr/share/icons/hicolor/" + name + "/apps/org.example.varnek2009.png");
    }
    EXPECT_EQ(files, expected);

    // From here on the package is removed however the test ends.
    struct Removal {
        std::string apt;
        ~Removal() {
            if (Installed()) Shell(apt + "purge " + kPackage);
        }
    } removal{apt};

    const Result install = Shell("cd " + folder_.path().string() + " && " + apt +
                                 "install --no-install-recommends ./" + deb);
    ASSERT_EQ(install.status, 0) << install.output;
    ASSERT_TRUE(Installed()) << install.output;
    for (const std::string& file : files) EXPECT_TRUE(fs::is_regular_file(file)) << file;
    EXPECT_EQ(FirstLine(Shell("man -w varnek2009").output), "/usr/share/man/man1/varnek2009.1.gz");

    const std::vector<std::string> command = ExecCommand(kDesktopEntry);
    ASSERT_FALSE(command.empty()) << "no Exec key in " << kDesktopEntry;

    XSession session;
    const std::string error = session.Start();
    ASSERT_TRUE(error.empty()) << error;
    // Only the system folders on the search path, so the command finds the installed program.
    Child program(command, {"DISPLAY=" + session.display(), "PATH=/usr/bin:/bin"}, false);
    const Result search =
        session.X("timeout 60 xdotool search --sync --onlyvisible --name '^VARNEK2009$'");
    ASSERT_EQ(search.status, 0) << "the window did not appear within 60 s: " << search.output;
    const std::string window = FirstLine(search.output);
    std::error_code no_process;
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(program.pid()) + "/exe", no_process),
              "/usr/bin/varnek2009");
    EXPECT_NE(session.X("xprop -id " + window + " _NET_WM_PID")
                  .output.find("= " + std::to_string(program.pid())),
              std::string::npos)
        << "the window belongs to another process";

    const Result closing =
        session.X("xdotool windowactivate --sync " + window + " key --clearmodifiers alt+F4");
    EXPECT_EQ(closing.status, 0) << closing.output;
    const std::optional<int> exit_code = program.WaitFor(kPatience);
    ASSERT_TRUE(exit_code.has_value()) << "the program still runs 30 s after Alt+F4";
    EXPECT_EQ(*exit_code, 0);

    const Result purge = Shell(apt + "purge " + kPackage);
    ASSERT_EQ(purge.status, 0) << purge.output;
    EXPECT_FALSE(Installed());
    const Result record = Shell(std::string("dpkg-query -W -f='${Status}' ") + kPackage);
    EXPECT_TRUE(record.status != 0 || record.output.find("not-installed") != std::string::npos)
        << "dpkg still keeps " << record.output;
    for (const std::string& file : files) EXPECT_FALSE(fs::exists(file)) << file << " is left";
}

}  // namespace

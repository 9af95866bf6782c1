// SPDX-License-Identifier: MIT
#include "tests/window/program_under_test.h"

#include <QFontMetrics>
#include <QString>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "app/qt/font_mapping.h"

namespace window_test {
namespace {

ProgramUnderTest& Stored() {
    static ProgramUnderTest program;
    return program;
}

std::string Hex(std::string_view text) {
    std::string hex;
    for (const unsigned char c : text) {
        constexpr char kDigits[] = "0123456789abcdef";
        hex += kDigits[c >> 4];
        hex += kDigits[c & 0xF];
    }
    return hex;
}

class QtMeasure final : public TextMeasure {
  public:
    [[nodiscard]] QSize Extent(const app::FontSpec& font, std::string_view text) const override {
        const QFontMetrics metrics(MapFont(font));
        const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        return {metrics.horizontalAdvance(string), metrics.height()};
    }
};

std::filesystem::path PrefixFor(int dots_per_inch) {
    return UnderTest().wine_prefixes / std::to_string(dots_per_inch);
}

}  // namespace

// The wine package puts them on PATH; wine64 alone keeps them in its own folder.
std::string WineTool(std::string_view name) {
    const std::string tool(name);
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/"}) {
        if (std::filesystem::exists(folder + tool)) return folder + tool;
    }
    return "/usr/lib/wine/" + (tool == "wine" ? std::string("wine64") : tool);
}

void SetProgramUnderTest(ProgramUnderTest program) { Stored() = std::move(program); }

const ProgramUnderTest& UnderTest() { return Stored(); }

bool UnderWine() { return UnderTest().system == ProgramUnderTest::System::kWine; }

std::vector<int> Densities() {
    if (UnderWine()) return UnderTest().wine_densities;
    return {96, 120, 144, 192};
}

std::vector<int> TypingDensities() {
    if (UnderWine()) return {app::kStoredLayout.form.pixels_per_inch};
    return Densities();
}

const TextMeasure& TextMeasureAt(int dots_per_inch) {
    static const QtMeasure qt;
    if (UnderWine()) return WineMeasurementsAt(dots_per_inch);
    return qt;
}

WineMeasurements::WineMeasurements(const std::filesystem::path& report) {
    std::ifstream in(report);
    if (!in) throw std::runtime_error("no measurements at " + report.string());
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "frame") {
            fields >> frame_.left >> frame_.top >> frame_.right >> frame_.bottom;
        } else if (kind == "extent") {
            int height = 0;
            std::string text;
            int width = 0;
            int line_height = 0;
            fields >> height >> text >> width >> line_height;
            extents_[{height, text}] = QSize(width, line_height);
        }
    }
}

QSize WineMeasurements::Extent(const app::FontSpec& font, std::string_view text) const {
    const auto found = extents_.find({font.height, Hex(text)});
    if (found == extents_.end()) {
        throw std::runtime_error("no measurement of '" + std::string(text) + "' at height " +
                                 std::to_string(font.height));
    }
    return found->second;
}

const WineMeasurements& WineMeasurementsAt(int dots_per_inch) {
    static std::mutex guard;
    static std::map<int, std::unique_ptr<WineMeasurements>> read;
    const std::lock_guard lock(guard);
    auto& measured = read[dots_per_inch];
    if (!measured) {
        measured = std::make_unique<WineMeasurements>(PrefixFor(dots_per_inch) / "measured.txt");
    }
    return *measured;
}

WinePrefix::WinePrefix(int dots_per_inch, const std::filesystem::path& folder)
    : path_(folder / "wine-prefix") {
    namespace fs = std::filesystem;
    const fs::path from = PrefixFor(dots_per_inch);
    if (!fs::exists(from / "measured.txt")) {
        throw std::runtime_error("no Wine prefix made for " + std::to_string(dots_per_inch) +
                                 " pixels per inch at " + from.string());
    }
    fs::remove_all(path_);
    // The registry copied, the rest linked: Wine only reads it.
    fs::create_directories(path_);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path target = path_ / entry.path().filename();
        if (entry.path().filename() == "drive_c") {
            fs::copy(entry.path(), target,
                     fs::copy_options::recursive | fs::copy_options::create_hard_links |
                         fs::copy_options::copy_symlinks);
        } else {
            fs::copy(entry.path(), target,
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        }
    }
}

WinePrefix::~WinePrefix() {
    Environment env = InheritedEnvironment();
    for (const auto& [name, value] : Variables()) env[name] = value;
    (void)RunCommand({WineTool("wineserver"), "-k"}, env, {}, kPatience);
    // Gone before its folder is: a new folder may get this one's inode, by which Wine finds a
    // prefix's server.
    (void)RunCommand({WineTool("wineserver"), "-w"}, env, {}, kPatience);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Environment WinePrefix::Variables() const {
    return {{"WINEPREFIX", path_.string()},
            {"WINEDEBUG", "-all"},
            {"WINEDLLOVERRIDES", "mscoree,mshtml="}};
}

}  // namespace window_test

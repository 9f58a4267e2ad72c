#pragma once
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes, and small whole-file helpers.
namespace rtfqdoc::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rtfqdoc-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // The names in the folder, sorted.
    std::vector<std::string> entries() const { return entriesOf(path_); }
    // The names in any folder, sorted.
    static std::vector<std::string> entriesOf(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Now, as the earliest and latest of time() and the birth and modification
    // times the file system gives a file made at this moment. In a container
    // or on a network file system those clocks can be seconds apart, so a
    // date taken from a file is checked against all of them.
    struct Clock {
        std::int64_t earliest, latest;
    };
    Clock fileClockNow() const {
        std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
        Clock clock{now, now};
        std::string marker = file(".clock");
        { std::ofstream touch(marker, std::ios::trunc); }
        const auto widen = [&clock](std::int64_t seconds) {
            clock.earliest = std::min(clock.earliest, seconds);
            clock.latest = std::max(clock.latest, seconds);
        };
        struct statx info {};
        if (statx(AT_FDCWD, marker.c_str(), 0, STATX_MTIME | STATX_BTIME, &info) == 0) {
            if (info.stx_mask & STATX_MTIME) widen(info.stx_mtime.tv_sec);
            if (info.stx_mask & STATX_BTIME) widen(info.stx_btime.tv_sec);
        }
        std::filesystem::remove(marker);
        return clock;
    }

private:
    std::filesystem::path path_;
};

inline std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace rtfqdoc::test

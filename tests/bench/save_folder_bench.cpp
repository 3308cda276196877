// Storing a save file through the file store (CFileSystemSource::Write:
// a temporary file written, then renamed over the save) in a profile folder
// that holds no other file and in one beside 10,000 other saves, in
// milliseconds per write: under a new name, and over a save of that name.
// A path that is not there with its exact spelling is looked up without
// regard to case, so a write's cost may grow with the folder it lands in.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/CFileSystemSource.h"
#include "core/CMemoryStream.h"

namespace fs = std::filesystem;

namespace {

constexpr int Rounds = 5;
constexpr int WritesPerRound = 100;
constexpr int OtherSaves = 10000;
// About the size of the sample game's state file.
constexpr u32 StateBytes = 64 * 1024;

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The median over the rounds of the time of one write, each round writing
// WritesPerRound saves, named by `name`.
template <typename Name>
double MedianWrite(CFileSystemSource& store, CMemoryStream& state, Name name)
{
    std::vector<double> times;
    for (int round = 0; round < Rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < WritesPerRound; ++i) {
            if (!store.Write("", name(round, i), &state)) {
                std::fprintf(stderr, "a write failed\n");
                return -1;
            }
        }
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - start) / WritesPerRound);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main()
{
    const fs::path root = fs::temp_directory_path() / ("save_folder_bench_" + std::to_string(getpid()));
    fs::remove_all(root);
    std::vector<char> bytes(StateBytes);
    for (u32 i = 0; i < StateBytes; ++i)
        bytes[i] = static_cast<char>(i * 7);
    CMemoryStream state(bytes.data(), StateBytes, 256);
    for (const int others : {0, OtherSaves}) {
        const fs::path folder = root / ("beside" + std::to_string(others));
        fs::create_directories(folder);
        for (int i = 0; i < others; ++i)
            std::ofstream(folder / ("other" + std::to_string(i) + ".sav")) << "a save";
        CFileSystemSource store(folder.string());
        const double fresh = MedianWrite(store, state,
            [](int round, int i) { return "new" + std::to_string(round) + "_" + std::to_string(i) + ".sav"; });
        const double over = MedianWrite(store, state, [](int, int) { return std::string("slot.sav"); });
        std::printf("beside %5d saves: %.3f ms a new save, %.3f ms over a save (median of %d rounds of %d)\n", others,
            fresh, over, Rounds, WritesPerRound);
    }
    fs::remove_all(root);
    return 0;
}

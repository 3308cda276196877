#pragma once
// Damaged copies of a good record or file: every truncation and copies with
// one byte flipped. A reader of stored bytes must refuse a cut copy, may
// accept a flipped one (a flip inside a value can still read as a valid
// record), never crashes, and leaves the game as the caller requires.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace damagetest {

struct DamagedCopy {
    std::string bytes;
    std::string what; // "cut to 17 bytes", "byte 5 flipped"
    bool cut;
};

// Every truncation of `good` (0 to its size - 1 bytes, shortest first), then
// copies with the byte at every `flipStep`-th place flipped (xor 0xA5); no
// flipped copies when `flipStep` is 0.
std::vector<DamagedCopy> DamagedCopies(const std::string& good, std::size_t flipStep = 1);

struct Reader {
    // Reads the bytes into the game; true when they were accepted.
    std::function<bool(const std::string& bytes)> load;
    // Runs after every damaged copy with whether it was accepted, and
    // asserts the state the test requires (the game as it was, or whole
    // again after the good bytes are read back).
    std::function<void(bool accepted)> check;
    // Whether flipped copies are tried, whether one may be accepted (a cut
    // copy never may), and every how many bytes one is flipped.
    bool flip = true;
    bool flipsMayBeAccepted = true;
    std::size_t flipStep = 1;
};

// Feeds every damaged copy of `good` to the reader. Failures name the copy;
// the run stops at the first copy that fails.
void ExpectDamageRefused(const std::string& good, const Reader& reader);

} // namespace damagetest

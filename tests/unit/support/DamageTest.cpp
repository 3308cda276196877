/*
 * Makes damaged copies of a good serialized byte string, cut short or with bytes flipped, and runs
 * a reader over each one. Truncated copies must always be refused, and flipped ones must be
 * refused too unless the reader allows them.
 */
#include "support/DamageTest.h"

#include <gtest/gtest.h>

namespace damagetest {

std::vector<DamagedCopy> DamagedCopies(const std::string& good, std::size_t flipStep)
{
    std::vector<DamagedCopy> copies;
    // Lengths run from 0 to size - 1, so the intact string is never among the copies.
    for (std::size_t length = 0; length < good.size(); ++length)
        copies.push_back({good.substr(0, length), "cut to " + std::to_string(length) + " bytes", true});
    // A step of 0 gives no flipped copies. With 10 bytes and a step of 4, bytes 0, 4 and 8 are
    // flipped.
    for (std::size_t at = 0; flipStep > 0 && at < good.size(); at += flipStep) {
        std::string flipped = good;
        // XOR with 0xA5 always changes the byte.
        flipped[at] = static_cast<char>(flipped[at] ^ 0xA5);
        copies.push_back({flipped, "byte " + std::to_string(at) + " flipped", false});
    }
    return copies;
}

void ExpectDamageRefused(const std::string& good, const Reader& reader)
{
    // One failing copy is enough to show the fault; the rest would repeat it.
    const bool failedBefore = ::testing::Test::HasFailure();
    for (const DamagedCopy& copy : DamagedCopies(good, reader.flip ? reader.flipStep : 0)) {
        SCOPED_TRACE(copy.what + " of " + std::to_string(good.size()));
        const bool accepted = reader.load(copy.bytes);
        if (copy.cut || !reader.flipsMayBeAccepted) {
            EXPECT_FALSE(accepted) << "accepted";
        }
        // check runs on every copy, whether it was accepted or not.
        reader.check(accepted);
        // Stops at the first failure this call adds; failures that were there before the call do
        // not stop it.
        if (!failedBefore && ::testing::Test::HasFailure())
            return;
    }
}

} // namespace damagetest

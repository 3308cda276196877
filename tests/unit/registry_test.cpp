// Object registry: IDs, reuse, names, saved IDs and listeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CMemoryStream.h"
#include "core/CRegistry.h"
#include "core/CRegistryObject.h"
#include "core/IRegistryListener.h"
#include "platform/win32/Simulation.h"

namespace {

class Object : public CRegistryObject {
public:
    explicit Object(std::string name = "") : m_name(std::move(name)) {}
    std::string GetName() const override { return m_name; }

private:
    std::string m_name;
};

class Listener : public IRegistryListener {
public:
    std::vector<std::string> events;
    std::vector<CRegistryObject*> cleared;
    void OnAdd(CRegistry*, CRegistryObject* o) override { events.push_back("add " + o->GetName()); }
    void OnRemove(CRegistry*, CRegistryObject* o) override { events.push_back("remove " + o->GetName()); }
    void OnClear(CRegistry*, const std::vector<CRegistryObject*>& objects) override
    {
        events.push_back("clear");
        cleared = objects;
    }
};

constexpr u32 None = CRegistry::NoId;

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }
    CRegistry registry;
    // Gtest builds a new fixture for each test, so every test starts with an empty registry and
    // four unregistered objects named "a" to "d".
    Object a{"a"}, b{"b"}, c{"c"}, d{"d"};
};

} // namespace

// IDs run 0, 1, 2 and Delete resets b's ID to -1, which frees 1. The next Add takes the lowest
// free ID, so d gets 1 rather than 3.
TEST_F(RegistryTest, IdsAreReusedLowestFirstAndSlotsShrink)
{
    EXPECT_EQ(registry.Add(&a), 0u);
    EXPECT_EQ(registry.Add(&b), 1u);
    EXPECT_EQ(registry.Add(&c), 2u);
    EXPECT_TRUE(registry.Delete(&b));
    EXPECT_EQ(b.GetId(), -1);
    EXPECT_EQ(registry.Add(&d), 1u);
    EXPECT_EQ(d.GetId(), 1);

    // Deleting from the top shrinks the slots past every empty one.
    EXPECT_TRUE(registry.Delete(&c));
    // c held the top slot, 2, so its slot goes and two slots are left.
    EXPECT_EQ(registry.GetSlotCount(), 2u);
    EXPECT_TRUE(registry.Delete(&d));
    // Once d's slot 1 is gone, only a's slot 0 remains. The next Add then hands out 1, the new
    // slot count, and not 3.
    EXPECT_EQ(registry.GetSlotCount(), 1u);
    EXPECT_EQ(registry.Add(&b), 1u);

    EXPECT_TRUE(registry.Delete(&b));
    EXPECT_TRUE(registry.Delete(&a));
    // With every object deleted no slot is left, so numbering starts again at 0.
    EXPECT_EQ(registry.GetSlotCount(), 0u);
    EXPECT_EQ(registry.GetCount(), 0u);
    EXPECT_EQ(registry.Add(&c), 0u);
}

TEST_F(RegistryTest, GetAndRefusals)
{
    registry.Add(&a);
    EXPECT_EQ(registry.Get(0), &a);
    // Both None and an index equal to the slot count lie outside the slots, so Get returns null
    // for them.
    EXPECT_EQ(registry.Get(None), nullptr);
    EXPECT_EQ(registry.Get(registry.GetSlotCount()), nullptr);

    EXPECT_EQ(registry.Add(&a), None); // already registered
    EXPECT_EQ(a.GetId(), 0);
    EXPECT_EQ(registry.Add(nullptr), None);
    EXPECT_FALSE(registry.Delete(&b)); // never registered: no message
    EXPECT_FALSE(registry.Delete(nullptr));
    // None of these refusals shows a message box.
    EXPECT_TRUE(sim::MessageBoxes().empty());
    EXPECT_EQ(registry.GetCount(), 1u);
}

// Set registers an object under the ID it already carries. Here that is 5, so the slots grow to 6
// to hold index 5.
TEST_F(RegistryTest, SetKeepsSavedIdsAndRefusesTakenOrHugeOnes)
{
    a.SetId(5);
    EXPECT_TRUE(registry.Set(&a));
    EXPECT_EQ(registry.GetSlotCount(), 6u);
    EXPECT_EQ(registry.Get(5), &a);
    // The empty slots below were not freed for reuse.
    EXPECT_EQ(registry.Add(&b), 6u);

    c.SetId(5);
    EXPECT_FALSE(registry.Set(&c));
    // Set refuses an ID that another object holds, and shows one message box with this text and
    // caption.
    ASSERT_EQ(sim::MessageBoxes().size(), 1u);
    EXPECT_EQ(sim::MessageBoxes()[0].text, "CRegistry::Set(): objects have some ID");
    EXPECT_EQ(sim::MessageBoxes()[0].caption, "Panic");

    EXPECT_FALSE(registry.Set(&a)); // already registered
    d.SetId(-1);
    EXPECT_FALSE(registry.Set(&d));

    // IDs from a damaged save must not make the registry allocate billions of slots.
    for (const i32 id : {static_cast<i32>(0xFFFFFFFE), static_cast<i32>(CRegistry::IdLimit), -7}) {
        d.SetId(id);
        EXPECT_FALSE(registry.Set(&d)) << id;
    }
    // The 7 slots are a at 5 and b at 6, so no refused ID grew them.
    EXPECT_EQ(registry.GetSlotCount(), 7u);
    d.SetId(static_cast<i32>(CRegistry::IdLimit - 1));
    EXPECT_TRUE(registry.Set(&d));
    EXPECT_EQ(registry.Get(CRegistry::IdLimit - 1), &d);
}

TEST_F(RegistryTest, SetTakesAFreedId)
{
    registry.Add(&a);
    registry.Add(&b);
    registry.Add(&c);
    registry.Delete(&b);
    // ID 1 was freed when b was deleted, so Set can give it to d.
    d.SetId(1);
    EXPECT_TRUE(registry.Set(&d));
    // 1 is no longer free: the next new ID is 3.
    EXPECT_EQ(registry.Add(&b), 3u);
}

// When names repeat, the lookup gives the object added last, which is ID 1 here. An empty name and
// an unknown name both find nothing.
TEST_F(RegistryTest, NamesFindTheLastAddedAndDeleteDropsTheName)
{
    Object first("same"), second("same");
    registry.Add(&first);
    registry.Add(&second);
    EXPECT_EQ(registry.GetByName("same"), &second);
    EXPECT_EQ(registry.FindIdByName("same"), 1u);
    EXPECT_EQ(registry.FindIdByName(""), None);
    EXPECT_EQ(registry.FindIdByName("other"), None);

    registry.Delete(&first);
    // Deleting first drops the name "same" from the lookup even though second still carries it.
    EXPECT_EQ(registry.GetByName("same"), nullptr);
}

TEST_F(RegistryTest, DeleteUsesTheRegistrysOwnRecordOfTheId)
{
    registry.Add(&a);
    registry.Add(&b);
    // A loaded record overwrote b's ID field with a's ID.
    const u8 record[] = {0, 0, 0, 0};
    CMemoryStream stream(record, 4, 64);
    ASSERT_TRUE(b.Load(&stream));
    EXPECT_EQ(b.GetId(), 0);
    // The registry still maps b to slot 1, whatever b's own ID field now says.
    EXPECT_EQ(registry.FindIdByObject(&b), 1u);

    EXPECT_TRUE(registry.Delete(&b));
    EXPECT_EQ(registry.Get(0), &a); // a keeps its slot
    EXPECT_EQ(registry.Get(1), nullptr);
    EXPECT_TRUE(registry.Contains(&a));
    EXPECT_FALSE(registry.Contains(&b));
    EXPECT_EQ(registry.FindIdByObject(&b), None);
}

// Save writes only the object's ID, as four bytes. For ID 1 the first byte is 1, and an
// unregistered object writes -1, whose bytes are all 0xFF.
TEST_F(RegistryTest, RecordIsTheIdAlone)
{
    registry.Add(&a);
    registry.Add(&b);
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(b.Save(&stream));
    ASSERT_EQ(stream.GetSize(), 4u);
    EXPECT_EQ(stream.GetBuffer()[0], 1);

    CMemoryStream none(nullptr, 0, 64);
    ASSERT_TRUE(c.Save(&none));
    EXPECT_EQ(none.GetBuffer()[0], 0xFF);
    EXPECT_EQ(none.GetBuffer()[3], 0xFF);

    CMemoryStream shortRecord(nullptr, 2, 64);
    // A stream of only two bytes is too short for a record, so Load fails.
    EXPECT_FALSE(c.Load(&shortRecord));
}

TEST_F(RegistryTest, ListenerAndClear)
{
    Listener listener;
    registry.SetListener(&listener);
    registry.Add(&a);
    b.SetId(3);
    registry.Set(&b);
    registry.Delete(&a);
    registry.Add(&c);
    registry.Clear();

    // Set reports through OnAdd just as Add does. Clear sends a single OnClear and no OnRemove for
    // each object.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"add a", "add b", "remove a", "add c", "clear"}));
    // After a is deleted, c takes the free ID 0 and b sits at 3, so the cleared list is c, then b.
    EXPECT_EQ(listener.cleared, (std::vector<CRegistryObject*>{&c, &b})); // in ID order
    EXPECT_EQ(b.GetId(), -1);
    EXPECT_EQ(c.GetId(), -1);
    EXPECT_EQ(registry.GetCount(), 0u);
    EXPECT_EQ(registry.Get(3), nullptr);
    EXPECT_EQ(registry.GetByName("b"), nullptr);
    // Clear also empties the free IDs and the names, so numbering starts again at 0.
    EXPECT_EQ(registry.Add(&a), 0u);
}

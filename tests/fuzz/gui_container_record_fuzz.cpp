// Feeds arbitrary bytes to the saved records of the container controls:
// the first byte picks the scroll bar, list box, scrollable window or
// layout window, the rest is its record with its internal parts, items,
// selection and item dictionaries. A record that loads is then saved,
// laid out, hit-tested and used through the item operations.
//
// With GUI_CONTAINER_SEEDS set to a folder, start-up writes one seed per
// control there (how the corpus in tests/fuzz/corpus was made).
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/CMemoryStream.h"
#include "gui/CGUIControl.h"
#include "gui/CGUILayoutWindow.h"
#include "gui/CGUIListBox.h"
#include "gui/CGUIScrollableWindow.h"
#include "gui/CGUIScrollBar.h"
#include "gui/GUIControlFactory.h"
#include "platform/win32/Simulation.h"
#include "scene/CAnimationMan.h"
#include "scene/GameObjectTypes.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace {
// The order of this table is the seed format: the first input byte modulo 4 indexes it, and
// WriteSeed writes a control's index here as that byte.
const i32 kTypes[] = {TypeIdScrollBar, TypeIdListBox, TypeIdScrollableWindow, TypeIdLayoutWindow};

// Writes nothing when Save fails; otherwise the file is the pick byte followed by the saved
// record, the same layout LLVMFuzzerTestOneInput reads back.
void WriteSeed(const std::string& folder, const std::string& name, i32 type, CGameObject& control)
{
    CMemoryStream stream(nullptr, 0, 256);
    if (!control.Save(&stream))
        return;
    // A type missing from kTypes leaves pick at 0, so its seed would be read as a scroll bar.
    u8 pick = 0;
    for (u8 i = 0; i < 4; ++i) {
        if (kTypes[i] == type)
            pick = i;
    }
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.put(static_cast<char>(pick));
    out.write(reinterpret_cast<const char*>(stream.GetBuffer()), stream.GetSize());
}

// Each control is given values other than its defaults (a scroll value, two selected items,
// content size, scroll position, a child, layout items) so that the seeds reach those parts of
// each record.
void WriteSeeds(const std::string& folder)
{
    CGUIScrollBar bar("bar");
    bar.GetValueProperty().Set(30.0f);
    WriteSeed(folder, "scroll_bar", TypeIdScrollBar, bar);

    CGUIListBox list("list");
    list.GetMultiselectProperty().Set(true);
    for (const char16_t* text : {u"one", u"two", u"three"})
        list.AddItem(text);
    list.SelectItem(0);
    list.SelectItem(2);
    WriteSeed(folder, "list_box", TypeIdListBox, list);

    CGUIScrollableWindow window("window");
    window.GetContentSizeProperty().Set(Vector2(400.0f, 600.0f));
    window.GetScrollPositionProperty().Set(Vector2(20.0f, 50.0f));
    window.Link(new CGUIControl("inside"));
    WriteSeed(folder, "scrollable_window", TypeIdScrollableWindow, window);

    CGUILayoutWindow layout("layout");
    CGUIControl apple("apple");
    apple.SetId(3);
    auto* leaf = new CGUIControl("leaf");
    leaf->SetId(4);
    apple.AttachChild(leaf);
    CGUIControl stone("stone");
    stone.SetId(3);
    layout.AddItem(&apple, CGUILayoutWindow::GUISide);
    layout.AddItem(&stone, CGUILayoutWindow::LocationSide);
    CGUIControl pear("pear");
    pear.SetId(9);
    // apple and stone were both given id 3, so pear is added under an id that two items share.
    layout.AddItemChild(3, &pear, CGUILayoutWindow::GUISide, CGUILayoutWindow::LocationSide);
    WriteSeed(folder, "layout_window", TypeIdLayoutWindow, layout);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    fuzz::StartClockAndAnimations();
    if (const char* folder = std::getenv("GUI_CONTAINER_SEEDS"))
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sim::ClearMessageBoxes();
    // At least one byte is needed for the pick byte read below.
    if (size < 1 || size > (1u << 20))
        return 0;
    // Any byte picks a control, for example 6 % 4 = 2 gives the scrollable window.
    const i32 type = kTypes[data[0] % 4];
    std::unique_ptr<CGameObject> object = CreateGUIControlByTypeId(type);
    // Every entry of kTypes is expected to be creatable, so a null result aborts instead of being
    // skipped.
    if (object == nullptr)
        std::abort();
    CMemoryStream stream(data + 1, static_cast<u32>(size - 1), 64);
    if (object->Deserialize(&stream)) {
        CMemoryStream out(nullptr, 0, 256);
        object->Save(&out);
        object->UpdateAll();
        std::vector<CGameObject*> hits;
        object->CollectObjectsAt(Vector2(0.0f, 0.0f), hits);
        object->FindObjectAt(Vector2(10.0f, -10.0f));
        object->Refresh();
        // The casts rest on type, which also chose the kind the factory built.
        if (type == TypeIdListBox) {
            auto* list = static_cast<CGUIListBox*>(object.get());
            list->SelectItem(0);
            list->DeleteItem(0);
            list->ClearItems();
        } else if (type == TypeIdLayoutWindow) {
            auto* layout = static_cast<CGUILayoutWindow*>(object.get());
            // The items are walked over a copy, because ClearItemChilds and DeleteItem may change
            // the list inside the loop.
            for (const LayoutItem& item : std::vector<LayoutItem>(layout->GetItems())) {
                layout->ClearItemChilds(item.guiSourceId, CGUILayoutWindow::GUISide);
                layout->DeleteItem(item.locationSourceId, CGUILayoutWindow::LocationSide);
            }
            layout->ClearItems();
        }
    }
    // The control is destroyed before the check so that the animations it owned have had the
    // chance to unregister.
    object.reset();
    if (g_pAnimationMan->GetRegistry().GetCount() != 0)
        std::abort();
    return 0;
}

#pragma once
// Removing objects from a running GUI. The GUI manager's pointer roles
// (hovered, captured, focused, hits, click queue, update list) may point at
// the object, and one of its own handlers may be running, so it is never
// deleted on the spot.

class CGameObject;

// Detaches the object from its parent (when it has one), makes the GUI
// manager let go of it and every object below it, and deletes it with its
// subtree once the frame's handlers are done.
void DiscardGUIObject(CGameObject* object);
// DiscardGUIObject for every child of the object, in child-list order.
void DiscardGUIChildren(CGameObject* object);

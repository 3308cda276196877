#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/CBoolProperty.h"
#include "core/CFloatProperty.h"
#include "core/CPropertySet.h"
#include "core/CRegistryObject.h"
#include "core/CStringProperty.h"
#include "core/CVector2Property.h"
#include "core/CWStringProperty.h"
#include "core/IInputHandler.h"
#include "core/IPropertyEventHandler.h"
#include "core/Math.h"
#include "core/Types.h"
#include "scene/CObjectRef.h"

class CAnimationSet;
class CAttachedAnimations;
class CGameObjectVisitor;
class CMaterial;
class CPolyObject;
class IGameObjectListener;
class TiXmlElement;

// Codes passed to the event receiver's OnChildEvent.
enum ChildEventCode : int {
    ChildEventClick = 0,
    ChildEventMouseDown = 1,
    ChildEventMouseMove = 2,
    ChildEventMouseUp = 3,
    ChildEventMouseEnter = 4,
    ChildEventMouseLeave = 5,
};

// The node of every scene and GUI tree: named, typed properties, a registry
// ID, ordered owned children with a dictionary by name hash, animations,
// local and world transforms, and the hover cursor and hint.
//
// Transforms use row vectors: local = scale x rotation x translation, and
// world = local x parent world. The local rectangle is centred on the
// object's pivot-shifted origin: (-size/2 - pivot .. size/2 - pivot).
//
// The children list is the drawing order: the first child is furthest back.
// Children whose near_than_parent is false lie behind their parent.
//
// Record (GameObjectRecord): u32 type id, registry ID, property set,
// animation set, attached animations, u32 child count, then per child its
// u32 type id and its record; subclasses append their own fields.
//
// Every destructor calls DoDeInit first. A subclass that adds properties to
// the set also empties the set (m_properties.Clear()) in its destructor,
// since the set touches its properties when it is destroyed.
class CGameObject : public IPropertyEventHandler, public IInputHandler, public CRegistryObject {
public:
    explicit CGameObject(const std::string& name);
    ~CGameObject() override;

    CGameObject(const CGameObject&) = delete;
    CGameObject& operator=(const CGameObject&) = delete;

    // Hook after a transform or rectangle property changed.
    virtual void OnPropertyChanged(CProperty* property);
    // Recomputes the rectangle, the transforms and the hint text.
    virtual void Refresh();
    virtual void DeInit();
    // Deep copy of the object and its subtree; null when the object's kind
    // cannot be created by type name.
    virtual std::unique_ptr<CGameObject> Clone();
    virtual const std::string& GetTypeName() const;
    virtual void UpdateLocalTransform();
    virtual void UpdateWorldTransform();
    virtual void UpdateLocalRect();

    // Is the world point on this object.
    virtual bool HitTest(const Vector2& point);
    // Does the other object wholly contain this one.
    virtual bool Contains(CGameObject* other);
    virtual bool Intersects(CGameObject* other);
    // Does this object's shape contain the rectangle-shaped object.
    virtual bool IsInsideRectObject(CGameObject* object);
    virtual bool IsInsidePolygon(CPolyObject* polygon);
    virtual bool IntersectsRectObject(CGameObject* object);
    virtual bool IntersectsPolygon(CPolyObject* polygon);
    // The front-most visible object of the subtree under the point, or null.
    virtual CGameObject* FindObjectAt(const Vector2& point);
    // Appends every visible object of the subtree under the point, back to front.
    virtual void CollectObjectsAt(const Vector2& point, std::vector<CGameObject*>& list);

    // Re-parents the child under this object, keeping its world position
    // and direction.
    virtual bool Link(CGameObject* child);
    virtual void OnChildEvent(CGameObject* /*sender*/, int /*code*/) {}

    // Runs on_update, then ticks the active animations.
    virtual void Update();
    // Draws the visible subtree in order: children behind, self, children in front.
    virtual void Render();
    // Draws this object alone; hands the world matrix to the renderer.
    virtual void Draw();
    // Loads the object and its subtree; false when the element is not of this kind.
    virtual bool LoadXml(TiXmlElement* element);
    // Resolves references by path once a whole tree is loaded.
    virtual void ResolveReferences();

    bool OnClick(u32 button) override;
    bool OnMouseDown(u32 button) override;
    bool OnMouseUp(u32 button) override;
    bool OnMouseMove() override;
    bool OnMouseEnter() override;
    bool OnMouseLeave() override;

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
    void OnLoaded() override;
    // The object's path, the name under which registries keep it.
    std::string GetName() const override { return GetObjectPath(); }

    // ---------------------------------------------------------------- tree
    // Inserts the child before `before` (at the end when null or not a
    // child); does not set the child's parent.
    bool AddChild(CGameObject* child, CGameObject* before);
    // Takes the child out of the list and the dictionary; does not clear its parent.
    bool RemoveChild(CGameObject* child);
    // AddChild at the end, then the child's parent is this object, which owns it.
    bool AttachChild(CGameObject* child);
    // RemoveChild, then the child has no parent; the caller owns it.
    bool DetachChild(CGameObject* child);
    void DeleteAllChildren();
    void BringToFront();
    void SendToBack();
    void SetDepth(CGameObject* before);
    // Moves this object under a new parent; false for the current parent,
    // this object or one of its descendants.
    bool SetParent(CGameObject* newParent);
    bool IsDescendantOf(const CGameObject* object) const;
    // Renames the object "name_i" when another object of the list has its name.
    void SetUniqueName(const std::vector<CGameObject*>& siblings);
    // "root/layer/object".
    std::string GetObjectPath() const;
    // Follows the path through the child dictionaries; "" is this object.
    CGameObject* FindObjectByPath(const std::string& path) const;
    CGameObject* FindChild(const std::string& name) const;
    void Accept(CGameObjectVisitor& visitor);
    // A listener added twice is told twice; RemoveListener takes out every
    // entry of it. A listener must be removed before it goes.
    void AddListener(IGameObjectListener* listener);
    void RemoveListener(IGameObjectListener* listener);

    // Updates the object and its whole subtree, hidden objects too.
    void UpdateAll();
    void RunOnSaveState();
    void RunOnLoadState();
    // The cursor shown while the mouse is over the object.
    void SetCursor(CGameObject* cursorObject);
    // The pointer lets go of the object without leaving it: the object left
    // its GUI or location, or it ends. It is no longer hovered, and the
    // object cursor it showed gives way to the one it replaced, as a leave
    // gives it, unless the cursor is locked or the slot holds another
    // cursor by now (set by a script or read from a saved game). Unlike a
    // leave, no handler runs and the event receiver is not told: the object
    // is out of its tree, its ID is gone, and it is about to be deleted.
    void LoseHover();
    // Re-targets the animations that drove the old material.
    void OnMaterialChanged(CMaterial* oldMaterial, CMaterial* newMaterial);
    void SetParentTransform(const Matrix3& parentWorld);
    void DoDeInit();

    // ----------------------------------------------------------- accessors
    i32 GetTypeId() const { return m_typeId; }
    u32 GetClassMask() const { return m_classMask; }
    bool IsKindOf(u32 classBit) const { return (m_classMask & classBit) == classBit; }
    CPropertySet& GetProperties() { return m_properties; }
    CAnimationSet& GetAnimationSet() { return *m_animations; }
    CAttachedAnimations& GetAttachedAnimations() { return *m_attached; }
    CGameObject* GetParent() const { return m_parent; }
    const std::vector<CGameObject*>& GetChildren() const { return m_children; }
    CGameObject* GetEventReceiver() const { return m_eventReceiver.Get(); }
    void SetEventReceiver(CGameObject* receiver) { m_eventReceiver.Set(receiver); }
    const std::vector<IGameObjectListener*>& GetListeners() const { return m_listeners; }

    const Matrix3& GetLocalMatrix() const { return m_localMatrix; }
    const Matrix3& GetParentWorldMatrix() const { return m_parentWorldMatrix; }
    const Matrix3& GetWorldMatrix() const { return m_worldMatrix; }
    const RectF& GetLocalRect() const { return m_localRect; }
    const RectF& GetWorldBounds() const { return m_worldBounds; }
    const WString& GetShownHintText() const { return m_shownHintText; }
    CGameObject* GetCursorObject() const { return m_cursorObject.Get(); }
    bool IsHovered() const { return m_hovered; }

    const std::string& GetObjectName() const { return m_name.Get(); }
    void SetObjectName(const std::string& name) { m_name.Set(name); }
    Vector2 GetPosition() const { return m_position.Get(); }
    void SetPosition(const Vector2& position) { m_position.Set(position); }
    float GetAngle() const { return m_angle.Get(); }
    void SetAngle(float angle) { m_angle.Set(angle); }
    Vector2 GetScale() const { return m_scale.Get(); }
    void SetScale(const Vector2& scale) { m_scale.Set(scale); }
    Vector2 GetSize() const { return m_size.Get(); }
    void SetSize(const Vector2& size) { m_size.Set(size); }
    Vector2 GetPivot() const { return m_pivot.Get(); }
    void SetPivot(const Vector2& pivot) { m_pivot.Set(pivot); }
    bool IsVisible() const { return m_visible.Get(); }
    void SetVisible(bool visible) { m_visible.Set(visible); }
    bool IsNearThanParent() const { return m_nearThanParent.Get(); }
    void SetNearThanParent(bool near) { m_nearThanParent.Set(near); }
    bool IsClickAlways() const { return m_clickAlways.Get(); }
    void SetClickAlways(bool always) { m_clickAlways.Set(always); }
    bool AreLuaHandlersEnabled() const { return m_luaHandlersEnabled.Get(); }
    void SetLuaHandlersEnabled(bool enabled) { m_luaHandlersEnabled.Set(enabled); }

    CStringProperty& GetNameProperty() { return m_name; }
    CVector2Property& GetPositionProperty() { return m_position; }
    CFloatProperty& GetAngleProperty() { return m_angle; }
    CVector2Property& GetScaleProperty() { return m_scale; }
    CVector2Property& GetSizeProperty() { return m_size; }
    CVector2Property& GetPivotProperty() { return m_pivot; }
    CStringProperty& GetCursorProperty() { return m_cursor; }
    CWStringProperty& GetHintTextProperty() { return m_hintText; }
    CStringProperty& GetHintTextIdProperty() { return m_hintTextId; }
    CStringProperty& GetOnClickProperty() { return m_onClick; }
    CStringProperty& GetOnMouseDownProperty() { return m_onMouseDown; }
    CStringProperty& GetOnMouseUpProperty() { return m_onMouseUp; }
    CStringProperty& GetOnMouseEnterProperty() { return m_onMouseEnter; }
    CStringProperty& GetOnMouseLeaveProperty() { return m_onMouseLeave; }

protected:
    // Subclass constructors set their type id and add their class bit.
    void SetType(i32 typeId, u32 ownBit)
    {
        m_typeId = typeId;
        m_classMask |= ownBit;
    }
    // Runs a handler with the registry ID in place of its first "{0}".
    void RunHandler(const std::string& handler);
    void UpdateWorldBounds();
    // This object's local rectangle as a quad in world coordinates.
    Quad GetWorldQuad() const;

    i32 m_typeId = 0;
    u32 m_classMask = 0x1;
    bool m_deInitialised = false;
    CPropertySet m_properties;
    std::unique_ptr<CAnimationSet> m_animations;
    std::unique_ptr<CAttachedAnimations> m_attached;
    WString m_shownHintText;
    // Neither keeps its object: a cursor object goes with the cursor
    // manager's cursors, and the object cursor a hover replaced may be any
    // object.
    CObjectRef m_cursorObject;
    CObjectRef m_savedObjectCursor;
    // The cursor object the hover put into the manager's object slot.
    CObjectRef m_shownCursor;
    bool m_cursorShown = false;
    bool m_hovered = false;
    Matrix3 m_localMatrix;
    Matrix3 m_parentWorldMatrix;
    Matrix3 m_worldMatrix;
    RectF m_localRect{1.0f, 1.0f, -1.0f, -1.0f};
    RectF m_worldBounds{1.0f, 1.0f, -1.0f, -1.0f};
    CGameObject* m_parent = nullptr;
    // Owned: every child in this list is deleted with this object.
    std::vector<CGameObject*> m_children;
    std::unordered_map<u32, CGameObject*> m_childDictionary;
    // Counts changes of the child list, so walks over a copy can tell
    // whether a child may have left.
    u32 m_childListVersion = 0;
    // Not owned: a receiver that goes first is let go of.
    CObjectRef m_eventReceiver;
    std::vector<IGameObjectListener*> m_listeners;

    CStringProperty m_name;
    CVector2Property m_position;
    CFloatProperty m_angle;
    CVector2Property m_scale;
    CVector2Property m_size;
    CVector2Property m_pivot;
    CBoolProperty m_visible;
    CBoolProperty m_nearThanParent;
    CBoolProperty m_clickAlways;
    CStringProperty m_onClick;
    CStringProperty m_onRightClick;
    CStringProperty m_onMouseDown;
    CStringProperty m_onMouseUp;
    CStringProperty m_onMouseEnter;
    CStringProperty m_onMouseLeave;
    CStringProperty m_onUpdate;
    CStringProperty m_onSaveState;
    CStringProperty m_onLoadState;
    CBoolProperty m_luaHandlersEnabled;
    CStringProperty m_cursor;
    CWStringProperty m_hintText;
    CStringProperty m_hintTextId;

private:
    void OnTransformChanged(CProperty* property);
    void OnRectChanged(CProperty* property);
    void OnCursorChanged(CProperty* property);
    // Tells the author that the cursor named by the object is not known.
    void ReportMissingCursor() const;
    void OnHintTextSet(CProperty* property, const WString& text);
    void OnHintTextIdSet(CProperty* property, const std::string& id);
    bool HasChild(const CGameObject* child) const;
    bool IsListening(const IGameObjectListener* listener) const;
    // Passes an input event of this object on to its event receiver, if any.
    void TellEventReceiver(int code);
};

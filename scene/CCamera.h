#pragma once
#include "scene/CGameObject.h"

// The game object through which every scene is seen. The renderer owns
// one; scripts move, turn and zoom it through position, angle and scale.
//
// World points map to device space (x and y from -1 to 1, y up) by
// point x view x projection, where view is the inverse of the camera's
// world matrix and projection scales by 2 / view size. The camera's
// position is the centre of the view. When the camera is neither scaled
// nor rotated, the view it hands the renderer is snapped to whole pixels;
// the conversions between screen and world use the unsnapped view.
//
// Record: the game-object record, then the view size as two f32.
class CCamera : public CGameObject {
public:
    CCamera();
    ~CCamera() override;

    const std::string& GetTypeName() const override;
    void UpdateWorldTransform() override;

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    // Sizes of zero or less (or not finite) are ignored: the projection
    // divides by them.
    void SetViewSize(const Vector2& size);
    const Vector2& GetViewSize() const { return m_viewSize; }
    void UpdateScale();
    // Rebuilds the view-projection pair and hands the renderer its
    // (pixel-snapped) projection.
    void UpdateMatrices();

    // A point in pixels of the game viewport to world coordinates, and back.
    Vector2 ScreenToWorld(const Vector2& point) const;
    Vector2 WorldToScreen(const Vector2& point) const;

    const Matrix3& GetProjectionMatrix() const { return m_projection; }
    const Matrix3& GetViewMatrix() const { return m_view; }
    const Matrix3& GetViewProjectionMatrix() const { return m_viewProjection; }
    const Matrix3& GetInverseViewProjectionMatrix() const { return m_inverseViewProjection; }
    // The matrix last handed to the renderer.
    const Matrix3& GetDrawingMatrix() const { return m_drawing; }

private:
    // The game viewport's size in pixels, or the view size when there is
    // no renderer (or no viewport yet).
    Vector2 GetViewportSize() const;

    Vector2 m_viewSize{1024.0f, 768.0f};
    Matrix3 m_projection;
    Matrix3 m_view;
    Matrix3 m_viewProjection;
    Matrix3 m_inverseViewProjection;
    Matrix3 m_drawing;
};

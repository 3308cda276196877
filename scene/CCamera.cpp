/*
 * Builds the camera's matrices: the inverse of the world transform becomes the view, the view size
 * sets the diagonal of the projection, and UpdateMatrices combines the two into the
 * view-projection, its inverse and the pixel-snapped drawing matrix given to the renderer.
 * UpdateWorldTransform and UpdateScale both end in UpdateMatrices, so any move or resize refreshes
 * every derived matrix. ScreenToWorld and WorldToScreen rescale between viewport pixels and
 * view-size units on either side of the device-space step.
 */
#include "scene/CCamera.h"

#include <cmath>

#include "core/CStream.h"
#include "render/CRenderer.h"
#include "scene/GameObjectTypes.h"

namespace {
bool IsUsableViewSize(const Vector2& size)
{
    // Rejects NaN, infinities and sides of zero or less, since each would make the 2 / size scale
    // unusable.
    return std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0.0f && size.y > 0.0f;
}
} // namespace

CCamera::CCamera() : CGameObject("")
{
    SetType(TypeIdCamera, ClassMask::Camera);
}

CCamera::~CCamera()
{
    DoDeInit();
}

const std::string& CCamera::GetTypeName() const
{
    return GameObjectTypeName::Camera;
}

void CCamera::UpdateWorldTransform()
{
    // The base transform runs first, so the world matrix read next is current.
    CGameObject::UpdateWorldTransform();
    Matrix3 view = GetWorldMatrix();
    // A camera squashed to nothing keeps the view it had.
    if (view.Invert())
        m_view = view;
    UpdateMatrices();
}

void CCamera::SetViewSize(const Vector2& size)
{
    if (!IsUsableViewSize(size))
        return;
    m_viewSize = size;
    UpdateScale();
}

void CCamera::UpdateScale()
{
    // Only the diagonal is set; e.g. a width of 1024 gives 2/1024, which maps a span of 1024 units
    // onto the device range from -1 to 1.
    m_projection.m[0][0] = 2.0f / m_viewSize.x;
    m_projection.m[1][1] = 2.0f / m_viewSize.y;
    UpdateMatrices();
}

void CCamera::UpdateMatrices()
{
    m_viewProjection = m_view * m_projection;
    Matrix3 inverse = m_viewProjection;
    // When the product cannot be inverted, the previous inverse is kept.
    if (inverse.Invert())
        m_inverseViewProjection = inverse;

    Vector2 snap;
    const Matrix3& world = GetWorldMatrix();
    // Snapping applies only when both diagonal entries of the world matrix are 1 within 0.0001,
    // that is, with neither scale nor rotation.
    if (std::fabs(world.m[0][0] - 1.0f) < 0.0001f && std::fabs(world.m[1][1] - 1.0f) < 0.0001f) {
        // p is the view's top-left corner less the pivot, shifted by half a pixel, and snap is the
        // distance from p to p rounded half up; e.g. p.x = 10.7 gives trunc(11.2) - 10.7 = 0.3.
        const Vector2 p = Vector2(world.m[2][0], world.m[2][1]) - m_viewSize * 0.5f - GetPivot() + Vector2(-0.5f, 0.5f);
        snap = Vector2(std::trunc(p.x + 0.5f) - p.x, std::trunc(p.y + 0.5f) - p.y);
    }
    Matrix3 drawingView = m_view;
    // The snap shifts only the translation row of the drawing view; m_viewProjection keeps the
    // exact view.
    drawingView.m[2][0] -= snap.x;
    drawingView.m[2][1] -= snap.y;
    m_drawing = drawingView * m_projection;
    // Without a renderer the drawing matrix is still kept, so GetDrawingMatrix stays current.
    if (g_pRenderer != nullptr)
        g_pRenderer->SetProjectionTransform(m_drawing);
}

Vector2 CCamera::GetViewportSize() const
{
    if (g_pRenderer != nullptr) {
        const GameViewport& viewport = g_pRenderer->GetViewport();
        // A zero-sized viewport would make the conversions divide by zero, so the view size is
        // used instead, and the pixel rescale then changes nothing.
        if (viewport.width != 0 && viewport.height != 0)
            return Vector2(static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    }
    return m_viewSize;
}

Vector2 CCamera::ScreenToWorld(const Vector2& point) const
{
    const Vector2 viewport = GetViewportSize();
    // Pixels become view units, then device space with y flipped; e.g. with a 1024x768 view and
    // viewport, pixel (512, 384) gives device (0, 0), which is the camera's centre.
    const Vector2 p(point.x * m_viewSize.x / viewport.x, point.y * m_viewSize.y / viewport.y);
    const Vector2 device(p.x * 2.0f / m_viewSize.x - 1.0f, p.y * -2.0f / m_viewSize.y + 1.0f);
    return device * m_inverseViewProjection;
}

Vector2 CCamera::WorldToScreen(const Vector2& point) const
{
    const Vector2 device = point * m_viewProjection;
    // The reverse of ScreenToWorld; e.g. device (-1, 1) gives pixel (0, 0), the top-left corner.
    const Vector2 p(m_viewSize.x * (device.x + 1.0f) * 0.5f, m_viewSize.y * (1.0f - device.y) * 0.5f);
    const Vector2 viewport = GetViewportSize();
    return Vector2(p.x * viewport.x / m_viewSize.x, p.y * viewport.y / m_viewSize.y);
}

bool CCamera::Save(CStream* stream)
{
    // The view size follows the base record, in the same order that Load reads it.
    return CGameObject::Save(stream) && stream->WriteValue(m_viewSize.x) && stream->WriteValue(m_viewSize.y);
}

bool CCamera::Load(CStream* stream)
{
    if (!CGameObject::Load(stream))
        return false;
    Vector2 size;
    if (!stream->ReadValue(size.x) || !stream->ReadValue(size.y))
        return false;
    // A damaged size keeps the current one.
    if (IsUsableViewSize(size))
        m_viewSize = size;
    // Runs in either case, rebuilding the projection and every derived matrix from the size now
    // held.
    UpdateScale();
    return true;
}

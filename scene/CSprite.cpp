#include "scene/CSprite.h"

#include <algorithm>
#include <cmath>

#include "render/CMaterial.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "scene/GameObjectTypes.h"

CSprite::CSprite(const std::string& name)
    : CGameObject(name),
      m_default("default", new CMaterial(), this, nullptr,
          static_cast<CMaterialProperty::MaterialChangedCallback>(&CGameObject::OnMaterialChanged)),
      m_texelToPixel("texel_to_pixel", false, false, this,
          static_cast<CProperty::ChangedCallback>(&CSprite::OnTexelToPixelChanged))
{
    SetType(TypeIdSprite, ClassMask::Sprite);
    m_properties.AddProperty(&m_default);
    m_properties.AddProperty(&m_texelToPixel);
    m_current = &m_default;
}

CSprite::~CSprite()
{
    DoDeInit();
    m_properties.Clear();
}

const std::string& CSprite::GetTypeName() const
{
    return GameObjectTypeName::Sprite;
}

CMaterialProperty* CSprite::GetMaterialProperty(i32 /*state*/)
{
    return &m_default;
}

void CSprite::UpdateWorldTransform()
{
    CGameObject::UpdateWorldTransform();
    UpdateSnap();
}

void CSprite::UpdateLocalRect()
{
    CGameObject::UpdateLocalRect();
    UpdateSnap();
}

void CSprite::OnTexelToPixelChanged(CProperty*)
{
    UpdateSnap();
}

void CSprite::UpdateSnap()
{
    m_snap = false;
    m_snapOffset = Vector2();
    const Matrix3& world = GetWorldMatrix();
    if (std::fabs(world.m[0][0] - 1.0f) > 0.0001f || std::fabs(world.m[1][1] - 1.0f) > 0.0001f)
        return;
    m_snap = m_texelToPixel.Get();
    const Vector2 p = Vector2(world.m[2][0], world.m[2][1]) - GetSize() * 0.5f - GetPivot();
    m_snapOffset = Vector2(std::trunc(p.x + 0.5f) - p.x, std::trunc(p.y + 0.5f) - p.y);
}

namespace {
// A texel index along an axis of count texels from its floored texture
// position: wrapped into the texture, or clamped to its edge texels.
i64 TexelIndex(double position, i64 count, bool wrap)
{
    if (wrap) {
        i64 index = static_cast<i64>(std::fmod(position, static_cast<double>(count)));
        return index < 0 ? index + count : index;
    }
    return static_cast<i64>(std::clamp(position, 0.0, static_cast<double>(count - 1)));
}
} // namespace

bool CSprite::HitTest(const Vector2& point)
{
    if (!CGameObject::HitTest(point))
        return false;
    CMaterial* material = m_default.GetMaterial();
    if (!material)
        return false;
    CTexture* texture = material->GetTexture();
    if (!texture)
        return material->GetColor().a != 0;
    const u8* mask = texture->GetAlphaMask();
    if (!mask)
        return true;
    const Vector2 size = GetSize();
    // A collapsed axis maps to no pixel.
    if (std::fabs(size.x) <= 0.0001f || std::fabs(size.y) <= 0.0001f)
        return false;
    Matrix3 inverse = GetWorldMatrix();
    if (!inverse.Invert())
        return false;
    const Vector2 local = point * inverse;
    const Vector2 corner = size * -0.5f - GetPivot();
    const Vector2 t((local.x - corner.x) / size.x, (local.y - corner.y) / size.y);

    // The point's place in the texture follows what the material draws:
    // the texture rectangle spread over the sprite.
    const RectF& texrect = material->GetTexRect();
    const float u = texrect.left + (texrect.right - texrect.left) * t.x;
    const float v = (1.0f - texrect.bottom) + (texrect.bottom - texrect.top) * t.y;
    const i64 width = texture->GetWidth();
    const i64 height = texture->GetHeight();
    if (width <= 0 || height <= 0)
        return false;
    // The texel that contains the point, as the material draws it: a
    // repeating texture wraps; otherwise points on the outer edges belong to
    // the edge texels.
    const bool wraps = CRenderer::WrapsTexture(texrect);
    const double fx = std::floor(static_cast<double>(width) * u);
    const double fy = std::floor(static_cast<double>(height) * v);
    if (!std::isfinite(fx) || !std::isfinite(fy))
        return false;
    const i64 x = TexelIndex(fx, width, wraps);
    const i64 y = TexelIndex(fy, height, wraps);
    return mask[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0;
}

void CSprite::Draw()
{
    CGameObject::Draw();
    if (m_current && m_current->GetMaterial())
        m_current->GetMaterial()->Draw(this);
}

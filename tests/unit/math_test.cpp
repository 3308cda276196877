/*
 * Unit tests pin down the core math types and the string helpers: row-vector matrix transforms and
 * inversion, rectangle and quad containment, segment crossing, angle and clamp helpers,
 * formatting, hashing, path handling and code-page conversion. Each test builds its values
 * directly, and float results are compared with a small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/Math.h"
#include "core/Utils.h"

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Both components get 1e-5 of slack, since float trigonometry such as cos(pi/2) does not come out
// exactly zero.
void ExpectNear(const Vector2& v, float x, float y)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
}
} // namespace

TEST(Matrix, TransformsRowVectors)
{
    ExpectNear(Vector2(1, 2) * MakeTranslationMatrix({10, 20}), 11, 22);
    ExpectNear(Vector2(1, 2) * MakeRotationMatrix(kPi / 2), -2, 1);
    // Vectors multiply on the left, so the left matrix acts first: (1,1) scales to (2,2), then
    // moves to (12,2). In the reverse order, (1,1) moves to (11,1), then scales to (22,2).
    ExpectNear(Vector2(1, 1) * (MakeScaleMatrix({2, 2}) * MakeTranslationMatrix({10, 0})), 12, 2);
    ExpectNear(Vector2(1, 1) * (MakeTranslationMatrix({10, 0}) * MakeScaleMatrix({2, 2})), 22, 2);
}

TEST(Matrix, InvertsAndRefusesSingular)
{
    Matrix3 m = MakeScaleMatrix({2, 4}) * MakeRotationMatrix(0.3f) * MakeTranslationMatrix({5, -7});
    Matrix3 inverse = m;
    ASSERT_TRUE(inverse.Invert());
    ExpectNear(Vector2(3, 9) * m * inverse, 3, 9);

    Matrix3 singular = MakeScaleMatrix({0, 1});
    const Matrix3 before = singular;
    // A failed inversion must leave the matrix as it was.
    EXPECT_FALSE(singular.Invert());
    EXPECT_EQ(singular, before);

    // Normalizing a zero vector must keep it zero, because a NaN result would fail the equality
    // check.
    Vector2 zero;
    zero.Normalize();
    EXPECT_EQ(zero, Vector2(0, 0));
}

TEST(Rect, ContainsEdgesAndTransformStartsAtUnitBox)
{
    const RectF r(0, 0, 10, 10);
    // A point on the right edge counts as inside, while a NaN coordinate is outside.
    EXPECT_TRUE(r.Contains({10, 5}));
    EXPECT_FALSE(r.Contains({10.01f, 5}));
    EXPECT_FALSE(r.Contains({NAN, 5}));

    RectF t(10, 10, 20, 20);
    t.Transform(Matrix3());
    EXPECT_EQ(t, RectF(1, 1, 20, 20));

    RectF below(2, -10, 3, -5);
    below.Transform(Matrix3());
    EXPECT_EQ(below, RectF(1, -10, 3, -1));
}

TEST(QuadTest, ContainsAndIntersects)
{
    const Quad square(RectF(0, 0, 10, 10));
    EXPECT_TRUE(square.Contains({5, 5}));
    EXPECT_FALSE(square.Contains({11, 5}));
    // A point 0.005 beyond the corner still counts as inside, so the quad test has a tolerance.
    EXPECT_TRUE(square.Contains({10.005f, 10.0f}));

    const Quad inner(RectF(2, 2, 4, 4));
    EXPECT_TRUE(square.Intersects(inner));
    EXPECT_TRUE(inner.Intersects(square));
    EXPECT_FALSE(square.Intersects(Quad(RectF(20, 20, 30, 30))));
    EXPECT_TRUE(square.Intersects(Quad(RectF(5, 5, 15, 15))));
}

TEST(Segments, CrossingTouchingAndDegenerate)
{
    EXPECT_TRUE(IntersectSegments({0, 0}, {10, 10}, {0, 10}, {10, 0}));
    // Segments that only share an endpoint, a zero-length segment, parallel segments and collinear
    // overlapping segments all report no crossing.
    EXPECT_FALSE(IntersectSegments({0, 0}, {10, 0}, {10, 0}, {10, 10}));
    EXPECT_FALSE(IntersectSegments({0, 0}, {0, 0}, {-5, 0}, {5, 0}));
    EXPECT_FALSE(IntersectSegments({0, 0}, {10, 0}, {0, 1}, {10, 1}));
    EXPECT_FALSE(IntersectSegments({0, 0}, {10, 0}, {2, 0}, {8, 0}));
}

TEST(Helpers, AnglesClampsAndFormats)
{
    // Angles wrap into a range around zero, so 3π/2 becomes −π/2.
    EXPECT_NEAR(NormalizeAngle(3 * kPi / 2), -kPi / 2, 1e-5f);
    EXPECT_NEAR(NormalizeAngle(-3 * kPi / 2), kPi / 2, 1e-5f);
    EXPECT_EQ(Clamp(5, 0, 1), 1);
    EXPECT_EQ(Clamp(-1, 0, 1), 0);
    EXPECT_EQ(Clamp(0.5f, 0, 1), 0.5f);
    EXPECT_EQ(ClampInt(7, 0, 3), 3);
    EXPECT_EQ(ClampInt(-2, 0, 3), 0);
    EXPECT_EQ(Format("%s", ""), "");
    EXPECT_EQ(Format("Error loading gui: %s", "menu"), "Error loading gui: menu");
    // A 512-character result must come back whole.
    EXPECT_EQ(Format("%0512d", 1).size(), 512u);
}

TEST(Helpers, NameHashIsCrc32)
{
    EXPECT_EQ(NameHash("abc", 3), 0x352441C2u);
    // Empty input and a null pointer both hash to zero whatever length is passed, and the hash is
    // case-sensitive.
    EXPECT_EQ(NameHash("", 0), 0u);
    EXPECT_EQ(NameHash(nullptr, 5), 0u);
    EXPECT_NE(NameHash(std::string("Name")), NameHash(std::string("name")));
}

TEST(Helpers, SplitAndNormalizePaths)
{
    // Starting with "stale" shows that SplitString clears its output first and drops the empty
    // pieces left by leading, doubled and trailing separators.
    std::vector<std::string> pieces = {"stale"};
    SplitString("/a//b/", '/', pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));
    // Backslashes become slashes, and the flag adds a trailing slash when true or strips one when
    // false.
    EXPECT_EQ(NormalizePath("C:\\a\\b", true), "C:/a/b/");
    EXPECT_EQ(NormalizePath("a/", false), "a");
    EXPECT_EQ(NormalizePath("", true), "");
}

TEST(Helpers, TextConversions)
{
    const WString text = u"caf\u00e9 \u20ac \u4e16";
    // The euro sign is in Windows-1252; the CJK character is not.
    EXPECT_EQ(WStringToString(text, 1252), "caf\xe9 \x80 _");
    // UTF-8 round-trips exactly, unlike code page 1252, which puts '_' for the character it cannot
    // hold.
    const std::string utf8 = WStringToString(text, CODEPAGE_UTF8);
    EXPECT_EQ(utf8, "caf\xc3\xa9 \xe2\x82\xac \xe4\xb8\x96");
    EXPECT_EQ(MultiByteToWString(utf8.c_str(), CODEPAGE_UTF8), text);
    EXPECT_EQ(StringToWString("caf\xe9", 1252), u"caf\u00e9");
}

// Typed properties, property sets, their stream records and XML attribute text.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/CBoolProperty.h"
#include "core/CColorProperty.h"
#include "core/CCompositeProperty.h"
#include "core/CFloatProperty.h"
#include "core/CIntProperty.h"
#include "core/CMaterialProperty.h"
#include "core/CMemoryStream.h"
#include "core/CPropertySet.h"
#include "core/CRectFProperty.h"
#include "core/CStringProperty.h"
#include "core/CVector2Property.h"
#include "core/CWStringProperty.h"
#include "core/Utils.h"
#include "core/XmlAttributes.h"
#include "platform/win32/Simulation.h"
#include "render/CMaterial.h"

namespace {

// An owner that records every callback it receives.
class Owner : public IPropertyEventHandler {
public:
    // Each callback appends one line here, so tests can compare the exact order of setter and
    // changed calls.
    std::vector<std::string> calls;
    // When false, OnFloatSet records the call but stores nothing, which shows that the property
    // keeps its old value unless the setter writes one.
    bool storeInSetter = true;

    // Stores twice the requested value, so a test can tell a value that went through the setter
    // from one stored directly: Set(3) leaves 6.
    void OnFloatSet(CProperty* property, float value)
    {
        calls.push_back("setter " + std::to_string(value));
        if (storeInSetter)
            static_cast<CFloatProperty*>(property)->SetValue(value * 2.0f);
    }
    // Records the call and stores the value unchanged through SetValue, which the tests show does
    // not call back to the owner.
    void OnVectorSet(CProperty* property, const Vector2& value)
    {
        calls.push_back("vector setter");
        static_cast<CVector2Property*>(property)->SetValue(value);
    }
    // Records the property's name, so a test can check which property reported the change.
    void OnChanged(CProperty* property) { calls.push_back("changed " + property->GetName()); }
};

// The handlers are cast to the member-pointer types the properties take, so one Owner can serve as
// the handler for float setters, vector setters and changed callbacks.
const auto kFloatSetter = static_cast<CFloatProperty::Setter>(&Owner::OnFloatSet);
const auto kVectorSetter = static_cast<CVector2Property::Setter>(&Owner::OnVectorSet);
const auto kChanged = static_cast<CProperty::ChangedCallback>(&Owner::OnChanged);

// Copies the stream's whole buffer from its start, whatever the current position, so the result
// shows everything Save wrote.
std::vector<u8> Bytes(const CMemoryStream& stream)
{
    return std::vector<u8>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

class PropertiesTest : public ::testing::Test {
protected:
    // Each test starts from the reset simulated platform; DamagedRecordsFail relies on this when
    // it counts message boxes.
    void SetUp() override { sim::Reset(); }
};

} // namespace

TEST_F(PropertiesTest, SetCallsSetterThenChangedOnEveryCall)
{
    Owner owner;
    // The second argument is the value and the third the default; both are 1 here, so any later
    // value shows what Set, the setter or a load did.
    CFloatProperty p("alpha", 1.0f, 1.0f, &owner, kChanged, kFloatSetter);

    // Set hands 3 to the setter, which stores 6, and then the changed callback runs.
    p.Set(3.0f);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"setter 3.000000", "changed alpha"}));
    EXPECT_EQ(p.Get(), 6.0f); // the setter decided what was stored

    // The same value again still runs both.
    owner.calls.clear();
    // Repeating the same value still runs both callbacks, so Set does not compare against the
    // current value.
    p.Set(3.0f);
    EXPECT_EQ(owner.calls.size(), 2u);

    // A setter that stores nothing leaves the value; the callback still runs.
    owner.calls.clear();
    owner.storeInSetter = false;
    // With storeInSetter false the setter stores nothing: the value stays 6 while both callbacks
    // still run.
    p.Set(100.0f);
    EXPECT_EQ(p.Get(), 6.0f);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"setter 100.000000", "changed alpha"}));
}

TEST_F(PropertiesTest, SetWithoutSetterStoresAndCallsChanged)
{
    Owner owner;
    CVector2Property v("pos", Vector2(0, 0), Vector2(0, 0), &owner, kChanged);
    // With no setter, Set stores the value itself and then calls the changed callback.
    v.Set(Vector2(1, 2));
    EXPECT_EQ(v.Get(), Vector2(1, 2));
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"changed pos"}));

    // Given a setter and no changed callback, only the setter runs, and its own SetValue is what
    // stores (5, 6).
    CVector2Property w("size", Vector2(0, 0), Vector2(0, 0), &owner, nullptr, kVectorSetter);
    owner.calls.clear();
    w.Set(Vector2(5, 6));
    EXPECT_EQ(w.Get(), Vector2(5, 6));
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"vector setter"}));
}

TEST_F(PropertiesTest, LoadingCopyingClearingAndResettingNeverCallTheOwner)
{
    Owner owner;
    CFloatProperty p("alpha", 1.0f, 1.0f, &owner, kChanged, kFloatSetter);
    CPropertySet set;
    // The property joins a set so that the set's LoadXml, Save and Load reach it.
    set.AddProperty(&p);

    TiXmlElement element("E");
    element.SetAttribute("alpha", "4.5");
    // LoadXml reads the attribute named after the property and stores it without the setter: the
    // value is 4.5, not the doubled 9.
    set.LoadXml(&element);
    EXPECT_EQ(p.Get(), 4.5f);

    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(set.Save(&stream));
    stream.Seek(0, 0);
    p.Clear();
    EXPECT_EQ(p.Get(), 0.0f);
    // After rewinding, Load brings back the 4.5 that Save wrote, even though Clear set the value
    // to 0 in between.
    ASSERT_TRUE(set.Load(&stream));
    EXPECT_EQ(p.Get(), 4.5f);

    CFloatProperty other("other", 9.0f, 0.0f);
    // CopyFrom takes the other property's value, 9, not its default; Reset then returns to p's own
    // default of 1.
    p.CopyFrom(&other);
    EXPECT_EQ(p.Get(), 9.0f);
    p.Reset();
    EXPECT_EQ(p.Get(), 1.0f);

    // None of the loads, copies, clears or resets above reached the owner.
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(PropertiesTest, CopyFromTakesOnlyTheSameType)
{
    CIntProperty i("i", 3, 0);
    CFloatProperty f("f", 2.5f, 0.0f);
    CWStringProperty w("w", u"wide", u"");
    CStringProperty s("s", "narrow", "");

    // An int and a float count as different types, so neither copies into the other even though
    // the values could convert.
    i.CopyFrom(&f);
    EXPECT_EQ(i.Get(), 3);
    f.CopyFrom(&i);
    EXPECT_EQ(f.Get(), 2.5f);
    // Narrow and wide strings are also different types, so the wide value stays.
    w.CopyFrom(&s);
    EXPECT_EQ(w.Get(), u"wide");
    // A null source is ignored.
    i.CopyFrom(nullptr);
    EXPECT_EQ(i.Get(), 3);

    CFloatProperty g("g", 7.0f, 0.0f);
    f.CopyFrom(&g);
    EXPECT_EQ(f.Get(), 7.0f);
}

TEST_F(PropertiesTest, TypeCodesAndFlags)
{
    CBoolProperty b("b", false, false);
    CIntProperty i("i", 0, 0);
    CFloatProperty f("f", 0, 0);
    CStringProperty s("s", "", "");
    CWStringProperty w("w", u"", u"");
    CVector2Property v("v", {}, {});
    CRectFProperty r("r", {}, {});
    CColorProperty c("c", {}, {});
    CMaterialProperty m("m", nullptr);
    CCompositeProperty k("k");
    // Each entry pairs a property with its expected type code and flag word; any change to a
    // type's code or flags fails here, labelled with the property's name.
    const std::vector<std::pair<const CProperty*, std::pair<u32, u32>>> expected = {
        {&b, {1, 0x3}},
        {&i, {2, 0x5}},
        {&f, {3, 0x9}},
        {&s, {4, 0x11}},
        {&w, {5, 0x21}},
        {&v, {6, 0x41}},
        {&r, {7, 0x81}},
        {&c, {8, 0x101}},
        {&m, {9, 0x601}},
        {&k, {10, 0x401}},
    };
    for (const auto& [property, codes] : expected) {
        EXPECT_EQ(property->GetTypeCode(), codes.first) << property->GetName();
        EXPECT_EQ(property->GetTypeFlags(), codes.second) << property->GetName();
    }
}

TEST_F(PropertiesTest, ModifiedAndClear)
{
    // Value and default are both NaN.
    CFloatProperty f("f", std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(f.IsModified()); // not a number never equals its default
    TiXmlElement element("E");
    CPropertySet set;
    set.AddProperty(&f);
    // Because the NaN counts as modified, SaveXml writes the attribute.
    set.SaveXml(&element);
    EXPECT_NE(element.Attribute("f"), nullptr);

    CIntProperty i("i", 5, 5);
    EXPECT_FALSE(i.IsModified());
    // Clear sets zero rather than the default, so an int whose default is 5 becomes modified.
    i.Clear();
    EXPECT_EQ(i.Get(), 0);
    EXPECT_TRUE(i.IsModified());

    // Only alpha differs between value and default, and that alone makes the colour modified.
    CColorProperty c("c", Color(1, 2, 3, 4), Color(1, 2, 3, 5));
    EXPECT_TRUE(c.IsModified());
    c.Reset();
    EXPECT_FALSE(c.IsModified());
    // Clear sets every channel, alpha included, to zero.
    c.Clear();
    EXPECT_EQ(c.Get(), Color(0, 0, 0, 0));
}

TEST_F(PropertiesTest, CompositeChildrenHaveQualifiedNamesAndPaths)
{
    CPropertySet top;
    CCompositeProperty pos("pos");
    // Adding x to the composite's children gives it the qualified name pos_x, which is its XML
    // attribute name.
    pos.GetChildren()->AddProperty(new CFloatProperty("x", 0.0f, 0.0f));
    top.AddProperty(&pos);

    TiXmlElement element("E");
    element.SetAttribute("pos_x", "12.5");
    // The set's LoadXml reaches into the composite and reads pos_x into x.
    top.LoadXml(&element);
    // Paths join the names with slashes, qualified names join the same names with underscores.
    auto* x = static_cast<CFloatProperty*>(top.FindPropertyByPath("pos/x"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->GetQualifiedName(), "pos_x");
    EXPECT_EQ(x->Get(), 12.5f);
    // The composite counts as modified when one of its children is.
    EXPECT_TRUE(pos.IsModified());

    TiXmlElement out("E");
    top.SaveXml(&out);
    ASSERT_NE(out.Attribute("pos_x"), nullptr);
    // SaveXml writes the child under its qualified name, with the value in short form as 12.5.
    EXPECT_STREQ(out.Attribute("pos_x"), "12.5");

    // Resetting the composite resets its children too.
    pos.Reset();
    EXPECT_EQ(x->Get(), 0.0f);
}

TEST_F(PropertiesTest, NestedCompositesAndPaths)
{
    // b contains a contains c: c's qualified name is b_a_c when a was
    // already inside b when c was added.
    CCompositeProperty b("b");
    auto* a = new CCompositeProperty("a");
    b.GetChildren()->AddProperty(a);
    auto* c = new CIntProperty("c", 0, 0);
    // c's qualified name is built when c is added, from a's qualified name at that moment.
    a->GetChildren()->AddProperty(c);
    EXPECT_EQ(c->GetQualifiedName(), "b_a_c");
    // GetFullName joins the same chain of names with the separator it is given.
    EXPECT_EQ(c->GetFullName('/'), "b/a/c");

    // Added before its composite got a parent: the outer prefix is missing.
    CCompositeProperty outer("outer");
    auto* inner = new CCompositeProperty("inner");
    auto* early = new CIntProperty("early", 0, 0);
    inner->GetChildren()->AddProperty(early);
    // Adding inner to outer afterwards does not rename the child already inside inner.
    outer.GetChildren()->AddProperty(inner);
    EXPECT_EQ(early->GetQualifiedName(), "inner_early");

    CCompositeProperty root("root");
    auto* mid = new CCompositeProperty("a");
    root.GetChildren()->AddProperty(mid);
    auto* leaf = new CCompositeProperty("b");
    mid->GetChildren()->AddProperty(leaf);
    auto* target = new CIntProperty("c", 0, 0);
    leaf->GetChildren()->AddProperty(target);
    // A plain property beside the composites, used below for a path that runs through a
    // non-composite.
    root.GetChildren()->AddProperty(new CFloatProperty("f", 0, 0));

    EXPECT_EQ(root.FindPropertyByPath("a/b/c"), target);
    // Leading, trailing and doubled slashes are skipped, so this finds the same target.
    EXPECT_EQ(root.FindPropertyByPath("/a//b/c/"), target);
    // An empty path finds nothing.
    EXPECT_EQ(root.FindPropertyByPath(""), nullptr);
    EXPECT_EQ(root.FindPropertyByPath("a/x/c"), nullptr);
    // f is found, but it is not a composite, so the rest of the path cannot be followed.
    EXPECT_EQ(root.FindPropertyByPath("f/c"), nullptr);

    CPropertySet set;
    CFloatProperty f("a", 0, 0);
    set.AddProperty(&f);
    // In a plain set too, a path cannot continue past a property that is not a composite.
    EXPECT_EQ(set.FindPropertyByPath("a/b"), nullptr);
    EXPECT_EQ(set.FindPropertyByPath("a"), &f);
}

TEST_F(PropertiesTest, SetKeepsTheFirstOfTwoNamesAndClearGivesBareNames)
{
    CCompositeProperty comp("comp");
    CIntProperty first("n", 1, 0);
    CIntProperty second("n", 2, 0);
    comp.GetChildren()->AddProperty(&first);
    // A second property whose name is already present is not added; the first one stays.
    comp.GetChildren()->AddProperty(&second);
    // A null property is ignored as well, so the count stays 1.
    comp.GetChildren()->AddProperty(nullptr);
    EXPECT_EQ(comp.GetChildren()->GetCount(), 1u);
    EXPECT_EQ(comp.GetChildren()->FindProperty("n"), &first);
    EXPECT_EQ(first.GetQualifiedName(), "comp_n");
    // The rejected property never got a parent, so its qualified name stays empty.
    EXPECT_EQ(second.GetQualifiedName(), "");

    // Clear detaches the children: each falls back to its bare name and no parent.
    comp.GetChildren()->Clear();
    EXPECT_EQ(first.GetQualifiedName(), "n");
    EXPECT_EQ(first.GetParent(), nullptr);
}

TEST_F(PropertiesTest, CopyPropertyValue)
{
    CPropertySet set;
    CFloatProperty f("f", 0, 0);
    set.AddProperty(&f);
    CFloatProperty source("x", 3, 0);
    CIntProperty wrong("y", 4, 0);
    EXPECT_TRUE(set.CopyPropertyValue("f", &source));
    EXPECT_EQ(f.Get(), 3.0f);
    // The return value only says that the name was found; the copy itself is skipped because int
    // and float differ.
    EXPECT_TRUE(set.CopyPropertyValue("f", &wrong)); // found, but types differ
    EXPECT_EQ(f.Get(), 3.0f);
    EXPECT_FALSE(set.CopyPropertyValue("missing", &source));
    // A null source gives false even though f exists.
    EXPECT_FALSE(set.CopyPropertyValue("f", nullptr));
}

// ------------------------------------------------------------ stream records

TEST_F(PropertiesTest, RecordHoldsOnlyModifiedPropertiesByIndex)
{
    CIntProperty a("a", 0, 0), b("b", 0, 0), c("c", 0, 0);
    CPropertySet set;
    set.AddProperty(&a);
    set.AddProperty(&b);
    set.AddProperty(&c);
    // Only c differs from its default, so the record holds exactly one entry.
    c.SetValue(0x11223344);

    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(set.Save(&stream));
    // The record is a 32-bit count, then for each modified property its 32-bit index in the set
    // and its value, all little-endian: count 1, index 2, value 0x11223344.
    EXPECT_EQ(Bytes(stream), (std::vector<u8>{1, 0, 0, 0, 2, 0, 0, 0, 0x44, 0x33, 0x22, 0x11}));

    // Count 0 puts everything back to its defaults.
    const u8 empty[4] = {0, 0, 0, 0};
    CMemoryStream zero(empty, 4, 64);
    // c loses 0x11223344 and reads 0 again.
    ASSERT_TRUE(set.Load(&zero));
    EXPECT_EQ(c.Get(), 0);
}

TEST_F(PropertiesTest, RecordRoundTripOfEveryType)
{
    // Builds the same property set twice, one to write and one to read; the composite's child n is
    // added before k joins the set.
    struct Props {
        // The default is true, so the false written below differs from what a fresh Props holds.
        CBoolProperty b{"b", true, true};
        CIntProperty i{"i", 0, 0};
        CFloatProperty f{"f", 0, 0};
        CStringProperty s{"s", "", ""};
        CWStringProperty w{"w", u"", u""};
        CVector2Property v{"v", {}, {}};
        CRectFProperty r{"r", {}, {}};
        CColorProperty c{"c", {}, {}};
        CCompositeProperty k{"k"};
        CPropertySet set;
        Props()
        {
            k.GetChildren()->AddProperty(new CIntProperty("n", 0, 0));
            for (CProperty* p : std::vector<CProperty*>{&b, &i, &f, &s, &w, &v, &r, &c, &k})
                set.AddProperty(p);
        }
    };
    Props in;
    in.b.SetValue(false);
    in.i.SetValue(-7);
    in.f.SetValue(0.25f);
    in.s.SetValue("text");
    // Non-ASCII wide characters, to check that the wide string survives the record.
    in.w.SetValue(u"\u00e9\u4e2d");
    in.v.SetValue(Vector2(1, -2));
    in.r.SetValue(RectF(1, 2, 3, 4));
    in.c.SetValue(Color(10, 20, 30, 40));
    static_cast<CIntProperty*>(in.k.GetChildren()->FindProperty("n"))->SetValue(99);

    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(in.set.Serialize(&stream));
    stream.Seek(0, 0);
    Props out;
    ASSERT_TRUE(out.set.Deserialize(&stream));
    // Reading stops exactly at the end, so Deserialize consumed all that Serialize wrote, no more
    // and no less.
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    EXPECT_FALSE(out.b.Get());
    EXPECT_EQ(out.i.Get(), -7);
    EXPECT_EQ(out.f.Get(), 0.25f);
    EXPECT_EQ(out.s.Get(), "text");
    EXPECT_EQ(out.w.Get(), u"\u00e9\u4e2d");
    EXPECT_EQ(out.v.Get(), Vector2(1, -2));
    EXPECT_EQ(out.r.Get(), RectF(1, 2, 3, 4));
    EXPECT_EQ(out.c.Get(), Color(10, 20, 30, 40));
    EXPECT_EQ(static_cast<CIntProperty*>(out.k.GetChildren()->FindProperty("n"))->Get(), 99);
}

TEST_F(PropertiesTest, DamagedRecordsFail)
{
    // Value and default are equal, so the checks below show whether Load changed anything.
    CIntProperty a("a", 5, 5), b("b", 6, 6);
    CPropertySet set;
    set.AddProperty(&a);
    set.AddProperty(&b);

    // An index equal to the number of properties.
    const u8 badIndex[] = {1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0};
    // Count 1, index 2, value 1: index 2 equals the set's size of two, so Load fails.
    CMemoryStream s1(badIndex, sizeof(badIndex), 64);
    EXPECT_FALSE(set.Load(&s1));

    // The first entry loads, the second is cut short: the rest stays default.
    const u8 cut[] = {2, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 7, 0};
    // Count 2; index 0 with value 9 loads, then index 1 has only two of its four value bytes.
    CMemoryStream s2(cut, sizeof(cut), 64);
    sim::ClearMessageBoxes();
    // Load returns false but keeps what it read before the cut, so a is 9 and b keeps its default
    // of 6.
    EXPECT_FALSE(set.Load(&s2));
    EXPECT_EQ(a.Get(), 9);
    EXPECT_EQ(b.Get(), 6);
    // The failure is shown in exactly one message box, with the text Deserialization error.
    ASSERT_EQ(sim::MessageBoxes().size(), 1u);
    EXPECT_EQ(sim::MessageBoxes()[0].text, "Deserialization error");

    // No count at all.
    CMemoryStream s3(nullptr, 0, 64);
    // An empty stream lacks even the four count bytes.
    EXPECT_FALSE(set.Load(&s3));
}

// ------------------------------------------------------------ attribute text

TEST_F(PropertiesTest, NumberAttributesFollowCFormattedInput)
{
    // Each text is read both as an int with default 42 and as a bool with default true.
    struct Case {
        const char* text;
        i32 asInt;   // default 42
        bool asBool; // default true
    };
    // The bool follows the int read: a number read gives true unless it is zero, and text that
    // does not start with a number keeps the default. "0x10" reads only the 0 before the x, giving
    // 0 and false.
    const Case cases[] = {
        {"12px", 12, true},
        {"  7", 7, true},
        {"-3", -3, true},
        {"0", 0, false},
        {"abc", 42, true},
        {"", 42, true},
        {"true", 42, true},
        {"0x10", 0, false},
    };
    for (const Case& c : cases) {
        TiXmlElement e("E");
        e.SetAttribute("v", c.text);
        EXPECT_EQ(ReadIntAttribute(&e, "v", 42), c.asInt) << c.text;
        EXPECT_EQ(ReadBoolAttribute(&e, "v", true), c.asBool) << c.text;
    }
    TiXmlElement e("E");
    EXPECT_EQ(ReadIntAttribute(&e, "absent", 42), 42);
    // A null element gives the default as well.
    EXPECT_EQ(ReadIntAttribute(nullptr, "v", 42), 42);

    e.SetAttribute("f", "1.5e2x");
    // The float reader takes the leading 1.5e2 as 150 and stops at the x.
    EXPECT_EQ(ReadFloatAttribute(&e, "f", 0.0f), 150.0f);
    e.SetAttribute("f", "x1");
    // Text that starts with x reads no number, so the default 2 is returned.
    EXPECT_EQ(ReadFloatAttribute(&e, "f", 2.0f), 2.0f);
}

// Text after the numbers read is told, with what was read; blanks around
// the numbers are not ("12\t" reads whole), nor is a reader's own text.
TEST_F(PropertiesTest, TextLeftOverAfterTheNumbersIsTold)
{
    struct Case {
        const char* text;
        bool whole; // read by ReadIntAttribute, else by ReadFloatAttribute
        const char* told;
    };
    // A told line names the attribute and the element, quotes the whole text, then the leftover
    // and the part read, each trimmed of blanks.
    const Case cases[] = {
        {"12\t", true, ""},
        {"12\n", true, ""},
        {" 12 \r\n\v\f", true, ""},
        {"2.5", true, "v \"2.5\" of <E> does not read whole: \".5\" is left over (read as \"2\")\n"},
        {"2.5\t", false, ""},
        {"2.5\n;", false, "v \"2.5\n;\" of <E> does not read whole: \";\" is left over (read as \"2.5\")\n"},
    };
    for (const Case& c : cases) {
        TiXmlElement e("E");
        e.SetAttribute("v", c.text);
        // The capture collects only what the reader prints for this one text.
        testing::internal::CaptureStderr();
        if (c.whole)
            ReadIntAttribute(&e, "v", 0);
        else
            ReadFloatAttribute(&e, "v", 0.0f);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told) << c.text;
    }
}

TEST_F(PropertiesTest, CompoundAttributesNeedAllTheirFields)
{
    TiXmlElement e("E");
    const Color def(1, 2, 3, 4);
    e.SetAttribute("c", "255;10;20;30");
    // The text's fields are alpha;red;green;blue, while Color takes red, green, blue, alpha, so
    // 255;10;20;30 gives Color(10, 20, 30, 255).
    EXPECT_EQ(ReadColorAttribute(&e, "c", def), Color(10, 20, 30, 255));
    e.SetAttribute("c", "300;-5;0x10;010");
    // Fields are read as C integers, so 0x10 is 16 and 010 is octal 8; 300 is clamped to 255 and
    // -5 to 0, giving Color(0, 16, 8, 255).
    EXPECT_EQ(ReadColorAttribute(&e, "c", def), Color(0, 16, 8, 255));
    e.SetAttribute("c", "255;10;20");
    // Three fields of four leave the whole default.
    EXPECT_EQ(ReadColorAttribute(&e, "c", def), def);

    e.SetAttribute("v", "5");
    // A single number is not two fields, so the default stays.
    EXPECT_EQ(ReadVector2Attribute(&e, "v", Vector2(9, 9)), Vector2(9, 9));
    e.SetAttribute("v", "1;2;3");
    // Fields after the needed two do not change the value.
    EXPECT_EQ(ReadVector2Attribute(&e, "v", Vector2(9, 9)), Vector2(1, 2));
    e.SetAttribute("v", " 1.5 ; 2");
    EXPECT_EQ(ReadVector2Attribute(&e, "v", Vector2(9, 9)), Vector2(9, 9)); // ';' must follow the number

    e.SetAttribute("r", "0;0;0.5;1");
    EXPECT_EQ(ReadRectFAttribute(&e, "r", RectF()), RectF(0, 0, 0.5f, 1));
    e.SetAttribute("r", "0;0;0.5");
    // A rectangle needs all four fields, so three leave the default.
    EXPECT_EQ(ReadRectFAttribute(&e, "r", RectF(1, 1, 1, 1)), RectF(1, 1, 1, 1));
}

namespace {

// The readers as they stood when each measured its numbers with a second
// pattern of its own: the reference for the test below.
namespace earlier {

    // Reads one int with %d; value is written only on success, so a failed read leaves the
    // caller's default in place.
    bool ParseInt(const char* text, i32& value)
    {
        int parsed = 0;
        if (std::sscanf(text, "%d", &parsed) != 1)
            return false;
        value = parsed;
        return true;
    }

    // Reads a double with %lf and narrows it to float; value changes only on success.
    bool ParseFloat(const char* text, float& value)
    {
        double parsed = 0.0;
        if (std::sscanf(text, "%lf", &parsed) != 1)
            return false;
        value = static_cast<float>(parsed);
        return true;
    }

    // Both fields must read, and the literal ';' must come right after x, because only a
    // conversion skips leading blanks: " 1.5 ; 2" stops at the space.
    bool ParseVector2(const char* text, Vector2& value)
    {
        float x = 0.0f, y = 0.0f;
        if (std::sscanf(text, "%f;%f", &x, &y) != 2)
            return false;
        value = Vector2(x, y);
        return true;
    }

    bool ParseRectF(const char* text, RectF& value)
    {
        float l = 0.0f, t = 0.0f, r = 0.0f, b = 0.0f;
        if (std::sscanf(text, "%f;%f;%f;%f", &l, &t, &r, &b) != 4)
            return false;
        value = RectF(l, t, r, b);
        return true;
    }

    // Clamps to 0..255 before narrowing to a byte.
    u8 ClampColorByte(int value)
    {
        return static_cast<u8>(value < 0 ? 0 : (value > 255 ? 255 : value));
    }

    // %i accepts decimal, 0x hex and leading-0 octal; the text order is alpha;red;green;blue.
    bool ParseColor(const char* text, Color& value)
    {
        int a = 0, r = 0, g = 0, b = 0;
        if (std::sscanf(text, "%i;%i;%i;%i", &a, &r, &g, &b) != 4)
            return false;
        value = Color(ClampColorByte(r), ClampColorByte(g), ClampColorByte(b), ClampColorByte(a));
        return true;
    }

    // Strips spaces, tabs, newlines, carriage returns, vertical tabs and form feeds from both
    // ends; all-blank text gives an empty string.
    std::string Trimmed(const std::string& text)
    {
        const char* blanks = " \t\n\r\v\f";
        const size_t first = text.find_first_not_of(blanks);
        if (first == std::string::npos)
            return std::string();
        return text.substr(first, text.find_last_not_of(blanks) - first + 1);
    }

    // What the reader returned and printed for the text of attribute "v" of <E>.
    template <class T>
    std::string Read(const char* text, T& value, bool (*parse)(const char*, T&), const char* lengthPattern,
        const char* needed)
    {
        // When the value pattern fails, the message says the text is not the needed kind and the
        // default is kept.
        if (!parse(text, value))
            return std::string("v \"") + text + "\" of <E> is not " + needed + " (default used)\n";
        int used = -1;
        // %n stores how many characters the skipped fields took; used stays -1 if the scan stopped
        // before reaching %n, and then nothing is told.
        std::sscanf(text, lengthPattern, &used);
        if (used < 0)
            return std::string();
        // The leftover is trimmed, so "12\t" leaves nothing to tell.
        const std::string rest = Trimmed(text + used);
        if (rest.empty())
            return std::string();
        // Example: "2.5" read as an int uses 1 character, leaving ".5", and the part read is "2".
        return std::string("v \"") + text + "\" of <E> does not read whole: \"" + rest + "\" is left over (read as \""
            + Trimmed(std::string(text, static_cast<size_t>(used))) + "\")\n";
    }

} // namespace earlier

// The bits of each number, so that NaNs and -0 compare as they are.
std::string Bits(float f)
{
    // bit_cast keeps the exact bits, so NaNs with equal bits compare equal and -0 differs from 0.
    return std::to_string(std::bit_cast<u32>(f));
}
std::string Bits(i32 i)
{
    return std::to_string(i);
}
std::string Bits(const Vector2& v)
{
    return Bits(v.x) + "," + Bits(v.y);
}
std::string Bits(const RectF& r)
{
    return Bits(r.left) + "," + Bits(r.top) + "," + Bits(r.right) + "," + Bits(r.bottom);
}
std::string Bits(const Color& c)
{
    // The colour prints in the text's field order, alpha first.
    return Format("%d,%d,%d,%d", c.a, c.r, c.g, c.b);
}

} // namespace

// Each reader measures what its numbers take by its own pattern: over many
// seeded random texts it reads and tells exactly what the readers did that
// measured with a second pattern each.
TEST_F(PropertiesTest, ReadersReadAndTellAsTheirEarlierForm)
{
    // Texts of up to five fields, mostly between semicolons, each field
    // one or two pieces of numbers, then perhaps something after them.
    const char* const numbers[] = {"0", "7", "42", "-3", "+1", "2.5", ".5", "1e2", "1e", "1e40", "0x1f", "010", "08",
        "99999999999", "inf", "nan", "-", ".", "", " 4", "\t5"};
    // Plain ';' is repeated so most fields are separated as the readers expect; the other entries
    // are near misses.
    const char* const separators[] = {";", ";", ";", ";", " ;", "; ", ",", "", "x"};
    // The empty tail appears three times so many texts end right after their numbers.
    const char* const tails[] = {"", "", "", " ", "\t", "\n", "\r\n", "px", ";", ",5", "abc", " 1", "\xc3\xbc"};
    // A fixed seed makes every run build the same texts.
    std::mt19937 random(20261215);
    const auto pick = [&random](const auto& list) {
        // Picks one entry of any fixed-size list with equal chance.
        return list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)];
    };
    std::uniform_int_distribution<int> fieldCount(0, 5);
    std::uniform_int_distribution<int> pieceCount(1, 2);
    std::string expected, got, expectedValues, gotValues;
    // One capture spans all rounds, so every printed line is compared in order against the
    // expected lines.
    testing::internal::CaptureStderr();
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        for (int field = fieldCount(random); field > 0; --field) {
            // One or two pieces are joined without a gap, so "42" and "2.5" make "422.5".
            for (int n = pieceCount(random); n > 0; --n)
                text += pick(numbers);
            // No separator follows the last field; the tail comes instead.
            if (field > 1)
                text += pick(separators);
        }
        text += pick(tails);
        TiXmlElement e("E");
        e.SetAttribute("v", text.c_str());
        const char* t = text.c_str();

        // Each expected read starts from the same default the reader is given, so a failed read
        // compares default with default.
        i32 i = 42;
        expected += earlier::Read(t, i, earlier::ParseInt, "%*d%n", "a whole number");
        expectedValues += Bits(i) + " ";
        gotValues += Bits(ReadIntAttribute(&e, "v", 42)) + " ";
        float f = 2.0f;
        expected += earlier::Read(t, f, earlier::ParseFloat, "%*f%n", "a number");
        expectedValues += Bits(f) + " ";
        gotValues += Bits(ReadFloatAttribute(&e, "v", 2.0f)) + " ";
        Vector2 v(9, 9);
        // Each length pattern skips the same fields as its value pattern and then records the
        // count with %n.
        expected += earlier::Read(t, v, earlier::ParseVector2, "%*f;%*f%n", "two numbers x;y");
        expectedValues += Bits(v) + " ";
        gotValues += Bits(ReadVector2Attribute(&e, "v", Vector2(9, 9))) + " ";
        RectF r(1, 2, 3, 4);
        expected += earlier::Read(t, r, earlier::ParseRectF, "%*f;%*f;%*f;%*f%n", "four numbers left;top;right;bottom");
        expectedValues += Bits(r) + " ";
        gotValues += Bits(ReadRectFAttribute(&e, "v", RectF(1, 2, 3, 4))) + " ";
        Color c(1, 2, 3, 4);
        expected += earlier::Read(t, c, earlier::ParseColor, "%*i;%*i;%*i;%*i%n", "a colour alpha;red;green;blue");
        // Each round's values end with a newline, so a mismatch shows which round differs.
        expectedValues += Bits(c) + "\n";
        gotValues += Bits(ReadColorAttribute(&e, "v", Color(1, 2, 3, 4))) + "\n";
    }
    got = testing::internal::GetCapturedStderr();
    // Messages and values are compared separately, so a failure shows which of the two differs.
    EXPECT_EQ(got, expected);
    EXPECT_EQ(gotValues, expectedValues);
}

TEST_F(PropertiesTest, WritersWriteOnlyWhatDiffersInTheirFormats)
{
    TiXmlElement e("E");
    // Each writer adds the attribute only when the value differs from the default.
    WriteFloatAttribute(&e, "f0", 0.0f, 0.0f);
    WriteFloatAttribute(&e, "f1", 0.1f, 0.0f);
    WriteFloatAttribute(&e, "f2", 1234567.0f, 0.0f);
    WriteIntAttribute(&e, "i0", 5, 5);
    WriteIntAttribute(&e, "i1", -5, 5);
    WriteBoolAttribute(&e, "b0", true, true);
    WriteBoolAttribute(&e, "b1", false, true);
    WriteVector2Attribute(&e, "v", Vector2(1.5f, 2), Vector2());
    WriteVector2Attribute(&e, "v0", Vector2(), Vector2());
    WriteRectFAttribute(&e, "r", RectF(0, 0, 1, 0.5f), RectF());
    WriteColorAttribute(&e, "c", Color(10, 20, 30, 255), Color());
    WriteColorAttribute(&e, "c0", Color(1, 2, 3, 4), Color(1, 2, 3, 4));
    WriteStringAttribute(&e, "s0", "", "");
    WriteStringAttribute(&e, "s1", "a b", "");

    EXPECT_EQ(e.Attribute("f0"), nullptr);
    EXPECT_STREQ(e.Attribute("f1"), "0.1");
    // Floats are written in short form with six significant digits, so 1234567 becomes
    // 1.23457e+06.
    EXPECT_STREQ(e.Attribute("f2"), "1.23457e+06");
    EXPECT_EQ(e.Attribute("i0"), nullptr);
    EXPECT_STREQ(e.Attribute("i1"), "-5");
    EXPECT_EQ(e.Attribute("b0"), nullptr);
    // false is written as 0.
    EXPECT_STREQ(e.Attribute("b1"), "0");
    // Vectors and rectangles use fixed six-decimal fields joined by ';'.
    EXPECT_STREQ(e.Attribute("v"), "1.500000;2.000000");
    EXPECT_EQ(e.Attribute("v0"), nullptr);
    EXPECT_STREQ(e.Attribute("r"), "0.000000;0.000000;1.000000;0.500000");
    // Colours are written alpha first, matching the reader's order.
    EXPECT_STREQ(e.Attribute("c"), "255;10;20;30");
    EXPECT_EQ(e.Attribute("c0"), nullptr);
    EXPECT_EQ(e.Attribute("s0"), nullptr);
    EXPECT_STREQ(e.Attribute("s1"), "a b");
}

TEST_F(PropertiesTest, WideTextIsUtf8InXml)
{
    // Characters beyond ASCII, one of them beyond the 16-bit range.
    const WString text = u"Caf\u00e9 \u20ac \u4e2d\u6587 \U0001F600";
    CWStringProperty w("title", u"", u"");
    CPropertySet set;
    set.AddProperty(&w);
    w.SetValue(text);

    TiXmlElement e("E");
    set.SaveXml(&e);
    ASSERT_NE(e.Attribute("title"), nullptr);
    // The expected bytes are the UTF-8 encoding of the text.
    EXPECT_EQ(std::string(e.Attribute("title")), "Caf\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80");

    w.Clear();
    set.LoadXml(&e);
    // LoadXml decodes the UTF-8 back into the same wide text.
    EXPECT_EQ(w.Get(), text);
}

TEST_F(PropertiesTest, XmlRoundTripThroughADocument)
{
    CPropertySet set;
    CVector2Property v("position", Vector2(), Vector2());
    CColorProperty c("color", Color(255, 255, 255, 255), Color(255, 255, 255, 255));
    CFloatProperty f("angle", 0, 0);
    set.AddProperty(&v);
    set.AddProperty(&c);
    set.AddProperty(&f);
    v.SetValue(Vector2(512, 384.25f));
    c.SetValue(Color(255, 0, 0, 128));
    f.SetValue(0.785398f);

    TiXmlDocument doc;
    TiXmlElement element("SPRITE");
    set.SaveXml(&element);
    doc.InsertEndChild(element);
    std::string text;
    // tinyxml's stream operator prints the document into the string.
    text << doc;

    TiXmlDocument parsed;
    parsed.Parse(text.c_str());
    ASSERT_FALSE(parsed.Error());
    set.LoadXml(nullptr); // no element: defaults
    // v holds its default again, so the next load has something to change.
    EXPECT_FALSE(v.IsModified());
    set.LoadXml(parsed.FirstChildElement());
    EXPECT_EQ(v.Get(), Vector2(512, 384.25f));
    EXPECT_EQ(c.Get(), Color(255, 0, 0, 128));
    // The float passes through text, so it is compared within 1e-6 rather than exactly.
    EXPECT_NEAR(f.Get(), 0.785398f, 1e-6f);
}

// ------------------------------------------------------------ material property

TEST_F(PropertiesTest, MaterialPropertyWithoutMaterial)
{
    CMaterialProperty m("default", nullptr);
    EXPECT_EQ(m.GetMaterial(), nullptr);
    EXPECT_FALSE(m.IsModified());
    // Without a material there are no children.
    EXPECT_EQ(m.GetChildren()->GetCount(), 0u);

    // A property holding nothing writes neither a type attribute nor a record entry.
    TiXmlElement element("E");
    m.SaveXml(&element);
    EXPECT_EQ(element.Attribute("default_type"), nullptr);

    // A record that names a material kind nobody knows fails.
    const u8 unknown[] = {1, 99, 0, 0, 0};
    CMemoryStream stream(unknown, sizeof(unknown), 64);
    EXPECT_FALSE(m.Load(&stream));
    CMemoryStream empty(nullptr, 0, 64);
    // An empty stream lacks even the flag byte, so Load fails.
    EXPECT_FALSE(m.Load(&empty));
}

TEST_F(PropertiesTest, MaterialPropertyShowsTheMaterialsProperties)
{
    Owner owner;
    CPropertySet set;
    // Wraps a new material and reports changes to owner.
    CMaterialProperty m("default", new CMaterial(), &owner, kChanged);
    set.AddProperty(&m);
    // Children were added before the property joined the set: their names
    // carry the material property's own name.
    CProperty* color = set.FindPropertyByPath("default/color");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->GetQualifiedName(), "default_color");

    // XML without a type attribute: a plain material reading its attributes.
    TiXmlElement element("SPRITE");
    element.SetAttribute("default_color", "128;255;0;0");
    // XML without a type attribute makes a plain material, type name MATERIAL, and reads its
    // attributes under the property's prefix.
    m.LoadXml(&element);
    ASSERT_NE(m.GetMaterial(), nullptr);
    EXPECT_EQ(m.GetMaterial()->GetTypeName(), "MATERIAL");
    auto* loaded = static_cast<CColorProperty*>(set.FindPropertyByPath("default/color"));
    ASSERT_NE(loaded, nullptr);
    // The text is alpha;red;green;blue, so 128;255;0;0 gives Color(255, 0, 0, 128).
    EXPECT_EQ(loaded->Get(), Color(255, 0, 0, 128));
    EXPECT_TRUE(m.IsModified());

    TiXmlElement out("SPRITE");
    m.SaveXml(&out);
    // SaveXml writes only the type attribute under the property's prefix.
    EXPECT_STREQ(out.Attribute("default_type"), "MATERIAL");
    EXPECT_EQ(out.Attribute("default_color"), nullptr); // the material's own attributes are not written here

    // A record with the flag byte 0 gives a plain material.
    const u8 none[] = {0};
    CMemoryStream stream(none, 1, 64);
    // After this load the material is plain and unmodified.
    ASSERT_TRUE(m.Load(&stream));
    ASSERT_NE(m.GetMaterial(), nullptr);
    EXPECT_FALSE(m.IsModified());

    // Round trip of a modified material through the record.
    static_cast<CColorProperty*>(set.FindPropertyByPath("default/color"))->SetValue(Color(1, 2, 3, 4));
    CMemoryStream record(nullptr, 0, 64);
    // Saves the material together with its modified colour.
    ASSERT_TRUE(m.Save(&record));
    record.Seek(0, 0);
    CMaterialProperty other("default", nullptr);
    // other starts with no material and gets one from the record, with the colour carried over.
    ASSERT_TRUE(other.Load(&record));
    // Found directly as color, since other is the root of this path.
    auto* copied = static_cast<CColorProperty*>(other.FindPropertyByPath("color"));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Get(), Color(1, 2, 3, 4));

    CMaterialProperty clone("clone", nullptr);
    clone.CopyFrom(&m);
    ASSERT_NE(clone.GetMaterial(), nullptr);
    // CopyFrom gives the clone its own material object rather than sharing m's.
    EXPECT_NE(clone.GetMaterial(), m.GetMaterial());
    // Neither loading nor copying called the owner.
    EXPECT_TRUE(owner.calls.empty());
}

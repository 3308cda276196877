// Feeds arbitrary bytes to the property-set record reader and to the XML
// attribute text readers. The first byte chooses which.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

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
#include "core/XmlAttributes.h"
#include "platform/win32/Simulation.h"

namespace {

// One property of every kind, with a nested composite, in a fixed order.
struct Properties {
    // Each member is added to set by address in the constructor, so set reads and writes these
    // objects themselves.
    CBoolProperty b{"visible", true, true};
    CIntProperty i{"layer", 0, 0};
    CFloatProperty f{"angle", 0.0f, 0.0f};
    CStringProperty s{"on_click", "", ""};
    CWStringProperty w{"text", u"", u""};
    CVector2Property v{"position", Vector2(), Vector2()};
    CRectFProperty r{"texrect", RectF(0, 0, 1, 1), RectF(0, 0, 1, 1)};
    CColorProperty c{"color", Color(255, 255, 255, 255), Color(255, 255, 255, 255)};
    CMaterialProperty m{"default", nullptr};
    CCompositeProperty k{"outer"};
    CPropertySet set;

    // Every instance is built in the same order, outer holding inner (with n) and then tint. This
    // lets a second instance read back what the first one saved.
    Properties()
    {
        auto* inner = new CCompositeProperty("inner");
        k.GetChildren()->AddProperty(inner);
        inner->GetChildren()->AddProperty(new CIntProperty("n", 0, 0));
        k.GetChildren()->AddProperty(new CColorProperty("tint", Color(), Color()));
        for (CProperty* p : {static_cast<CProperty*>(&b), static_cast<CProperty*>(&i), static_cast<CProperty*>(&f),
                 static_cast<CProperty*>(&s), static_cast<CProperty*>(&w), static_cast<CProperty*>(&v),
                 static_cast<CProperty*>(&r), static_cast<CProperty*>(&c), static_cast<CProperty*>(&m),
                 static_cast<CProperty*>(&k)})
            set.AddProperty(p);
    }
};

// A record that loads must save and then load into a fresh instance, or the run aborts. The path
// lookup runs whether or not the load succeeded.
void FuzzRecord(const std::uint8_t* data, std::size_t size)
{
    Properties properties;
    CMemoryStream stream(data, static_cast<u32>(size), 64);
    if (properties.set.Load(&stream)) {
        // Whatever was read must write out and read back the same way.
        CMemoryStream out(nullptr, 0, 64);
        if (!properties.set.Save(&out))
            std::abort();
        out.Seek(0, 0);
        Properties again;
        if (!again.set.Load(&out))
            std::abort();
    }
    // The size-taking constructor keeps embedded NUL bytes in the path text.
    properties.set.FindPropertyByPath(std::string(reinterpret_cast<const char*>(data), size));
}

void FuzzAttributes(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Outputs start at defaults, so a parser that rejects the text leaves known values.
    i32 i = 0;
    float f = 0.0f;
    Vector2 v;
    RectF r;
    Color c;
    ParseIntText(text.c_str(), i);
    ParseFloatText(text.c_str(), f);
    ParseVector2Text(text.c_str(), v);
    ParseRectFText(text.c_str(), r);
    ParseColorText(text.c_str(), c);

    // The same text as a document whose attributes load every property.
    TiXmlDocument document;
    // Parse takes c_str, so the document ends at the first NUL byte even though the parsers above
    // saw the same string.
    document.Parse(text.c_str());
    Properties properties;
    // Each top-level element loads into the same set, is written to a fresh OUT element, and is
    // read back into an untouched instance.
    for (TiXmlElement* e = document.FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        properties.set.LoadXml(e);
        TiXmlElement out("OUT");
        properties.set.SaveXml(&out);
        Properties reread;
        reread.set.LoadXml(&out);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("ENGINE_PLATFORM", "simulated", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An empty input has no selector byte.
    if (size == 0)
        return 0;
    // The low bit of the first byte chooses the reader, and the remaining bytes are its input. For
    // example, 0x03 0xAA sends the single byte 0xAA to FuzzRecord.
    if (data[0] & 1)
        FuzzRecord(data + 1, size - 1);
    else
        FuzzAttributes(data + 1, size - 1);
    // Cleared on every input so that no message box carries over to the next one.
    sim::ClearMessageBoxes();
    return 0;
}

// Writes the attribute tables of every XML element that is read through
// object properties: the scene objects and GUI controls, the animations and
// the materials. Each object is made by the same factories the loaders use
// and its property set is walked, so the tables list exactly the attributes
// the loaders read, with their types and defaults. The meanings come from a
// text file of "attribute<TAB>meaning" lines ("ELEMENT.attribute" for a
// meaning that holds for one element only).
//
//   xmlreference <meanings file>     prints the Markdown tables
//
// An attribute without a meaning is reported on standard error and makes the
// exit status 1, so a new property cannot go undocumented.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/CBoolProperty.h"
#include "core/CColorProperty.h"
#include "core/CCompositeProperty.h"
#include "core/CFloatProperty.h"
#include "core/CIntProperty.h"
#include "core/CMaterialProperty.h"
#include "core/CPropertySet.h"
#include "core/CRectFProperty.h"
#include "core/CStringProperty.h"
#include "core/CVector2Property.h"
#include "core/CWStringProperty.h"
#include "core/Utils.h"
#include "render/CMaterial.h"
#include "scene/AnimationFactory.h"
#include "scene/CAnimation.h"
#include "scene/CGameObject.h"
#include "scene/GameObjectFactory.h"

namespace {
struct Row {
    std::string attribute;
    std::string type;
    std::string defaultValue;
};

std::string Number(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string Quoted(const std::string& text)
{
    return text.empty() ? "\"\"" : "`" + text + "`";
}

void AddRows(const CPropertySet* set, std::vector<Row>& rows)
{
    if (set == nullptr)
        return;
    for (const CProperty* property : set->GetProperties()) {
        const std::string& name = property->GetQualifiedName();
        switch (property->GetTypeCode()) {
        case CProperty::TypeBool:
            rows.push_back({name, "bool", static_cast<const CBoolProperty*>(property)->GetDefault() ? "1" : "0"});
            break;
        case CProperty::TypeInt:
            rows.push_back({name, "int", std::to_string(static_cast<const CIntProperty*>(property)->GetDefault())});
            break;
        case CProperty::TypeFloat:
            rows.push_back({name, "float", Number(static_cast<const CFloatProperty*>(property)->GetDefault())});
            break;
        case CProperty::TypeString:
            rows.push_back({name, "string", Quoted(static_cast<const CStringProperty*>(property)->GetDefault())});
            break;
        case CProperty::TypeWString:
            rows.push_back({name, "text",
                Quoted(WStringToString(static_cast<const CWStringProperty*>(property)->GetDefault(), CODEPAGE_UTF8))});
            break;
        case CProperty::TypeVector2: {
            const Vector2 v = static_cast<const CVector2Property*>(property)->GetDefault();
            rows.push_back({name, "x;y", "`" + Number(v.x) + ";" + Number(v.y) + "`"});
            break;
        }
        case CProperty::TypeRectF: {
            const RectF r = static_cast<const CRectFProperty*>(property)->GetDefault();
            rows.push_back({name, "left;top;right;bottom",
                "`" + Number(r.left) + ";" + Number(r.top) + ";" + Number(r.right) + ";" + Number(r.bottom) + "`"});
            break;
        }
        case CProperty::TypeColor: {
            const Color c = static_cast<const CColorProperty*>(property)->GetDefault();
            rows.push_back({name, "a;r;g;b",
                "`" + std::to_string(c.a) + ";" + std::to_string(c.r) + ";" + std::to_string(c.g) + ";"
                    + std::to_string(c.b) + "`"});
            break;
        }
        case CProperty::TypeMaterial: {
            const CMaterial* material = static_cast<const CMaterialProperty*>(property)->GetMaterial();
            rows.push_back(
                {name + "_type", "material kind", material != nullptr ? Quoted(material->GetTypeName()) : "none"});
            AddRows(static_cast<const CCompositeProperty*>(property)->GetChildren(), rows);
            break;
        }
        case CProperty::TypeComposite:
            AddRows(static_cast<const CCompositeProperty*>(property)->GetChildren(), rows);
            break;
        default:
            break;
        }
    }
}

std::map<std::string, std::string> ReadMeanings(const char* path)
{
    std::map<std::string, std::string> meanings;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        meanings[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return meanings;
}

// A printed table: the element and its attribute names.
struct Printed {
    std::string element;
    std::vector<std::string> attributes;
};

bool Contains(const std::vector<Row>& rows, const std::string& attribute)
{
    for (const Row& row : rows)
        if (row.attribute == attribute)
            return true;
    return false;
}

// Prints the element's table. Of the tables printed before, the largest whose
// attributes the element all has is named instead of repeating its rows.
bool PrintTable(const std::string& element, const std::vector<Row>& rows,
    const std::map<std::string, std::string>& meanings, std::vector<Printed>& printed)
{
    const Printed* base = nullptr;
    for (const Printed& candidate : printed) {
        bool subset = true;
        for (const std::string& attribute : candidate.attributes)
            subset = subset && Contains(rows, attribute);
        if (subset && (base == nullptr || candidate.attributes.size() > base->attributes.size()))
            base = &candidate;
    }
    std::printf("### `%s`\n\n", element.c_str());
    if (base != nullptr)
        std::printf("Every attribute of `%s`, and:\n\n", base->element.c_str());
    bool complete = true;
    bool any = false;
    for (const Row& row : rows) {
        if (base != nullptr
            && std::find(base->attributes.begin(), base->attributes.end(), row.attribute) != base->attributes.end())
            continue;
        if (!any)
            std::printf("| attribute | type | default | meaning |\n|---|---|---|---|\n");
        any = true;
        auto found = meanings.find(element + "." + row.attribute);
        if (found == meanings.end())
            found = meanings.find(row.attribute);
        if (found == meanings.end()) {
            std::fprintf(stderr, "xmlreference: no meaning for %s.%s\n", element.c_str(), row.attribute.c_str());
            complete = false;
        }
        std::printf("| `%s` | %s | %s | %s |\n", row.attribute.c_str(), row.type.c_str(), row.defaultValue.c_str(),
            found != meanings.end() ? found->second.c_str() : "");
    }
    if (!any)
        std::printf("No others.\n");
    std::printf("\n");
    Printed entry{element, {}};
    for (const Row& row : rows)
        entry.attributes.push_back(row.attribute);
    printed.push_back(std::move(entry));
    return complete;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: xmlreference <meanings file>\n");
        return 2;
    }
    const std::map<std::string, std::string> meanings = ReadMeanings(argv[1]);
    bool complete = true;
    std::vector<Printed> printed;

    std::printf("<!-- Written by build/xmlreference from tools/xmlreference/meanings.txt; do not edit. -->\n"
                "# XML attributes of objects, controls, animations and materials\n\n"
                "Every attribute is optional: a missing or unreadable one keeps the default. Types: `bool` is "
                "`0` or `1` (`true` does not read), `int` a whole number (of `2.5` only the `2` is read), "
                "`float` a number with `.` as its decimal point (`0.5`; `0,5` reads as 0), `text` is UTF-8, "
                "`x;y` and `left;top;right;bottom` are numbers separated by `;`, `a;r;g;b` is a colour as "
                "alpha;red;green;blue, each 0..255 (all four needed). A value that does not read, and text left "
                "over after the numbers that do (`12px`, `0,5`), are told on standard error.\n\n"
                "## Scene objects and GUI controls\n\n");
    const char* objects[] = {"LAYER", "LOCATION", "SPRITE", "POLYGON", "POLYLINE", "SOUNDOBJECT", "PARTICLE_SYSTEM",
        "CONTROL", "DESKTOP", "IMAGE", "LABEL", "BUTTON", "CHECKBOX", "INPUT", "WINDOW", "SCROLLBAR", "PROGRESSBAR",
        "LISTBOX", "SCROLLABLEWINDOW", "LAYOUTWINDOW"};
    for (const char* tag : objects) {
        std::unique_ptr<CGameObject> object = CreateGameObjectByTag(tag);
        if (object == nullptr) {
            std::fprintf(stderr, "xmlreference: no object for %s\n", tag);
            return 1;
        }
        std::vector<Row> rows;
        AddRows(&object->GetProperties(), rows);
        complete = PrintTable(tag, rows, meanings, printed) && complete;
    }

    std::printf("## Animations\n\n");
    const char* animations[] = {"COMPOSITE", "FLOAT_PROPERTY", "VECTOR2_PROPERTY", "COLOR_PROPERTY", "RECTF_PROPERTY",
        "MOVE", "FRAMESEQUENCE"};
    for (const char* tag : animations) {
        std::unique_ptr<CAnimation> animation = CreateAnimationByTag(nullptr, tag);
        if (animation == nullptr) {
            std::fprintf(stderr, "xmlreference: no animation for %s\n", tag);
            return 1;
        }
        std::vector<Row> rows;
        AddRows(&animation->GetProperties(), rows);
        complete = PrintTable(tag, rows, meanings, printed) && complete;
    }

    std::printf(
        "## Materials\n\nA material is chosen by `<name>_type` on its object (`default_type=\"SMOOTHMATERIAL\"`) "
        "and its attributes are then named `<name>_<attribute>` (`default_color`, `default_texture`). A kind that is "
        "none of these (`default_type=\"SMOOTH\"`) gives a `MATERIAL`, told on standard error.\n\n");
    for (const char* tag : {"MATERIAL", "SMOOTHMATERIAL"}) {
        std::unique_ptr<CMaterial> material(CreateMaterialByTypeName(tag));
        if (material == nullptr) {
            std::fprintf(stderr, "xmlreference: no material for %s\n", tag);
            return 1;
        }
        CPropertySet set;
        material->AddPropertiesTo(&set);
        std::vector<Row> rows;
        AddRows(&set, rows);
        complete = PrintTable(tag, rows, meanings, printed) && complete;
        set.Clear();
    }
    return complete ? 0 : 1;
}

// Sound objects: a sound in the scene tree that is never hit or drawn and
// travels with the object's record.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "core/CMemoryStream.h"
#include "scene/CLayer.h"
#include "scene/CSoundObject.h"
#include "scene/GameObjectFactory.h"
#include "support/SoundManFixture.h"

namespace {
class SoundObjectTest : public SoundManFixture {};

// Builds an object from XML: the root tag picks the type through the factory, and an object whose
// LoadXml fails is dropped, so an unknown tag and bad content both give null.
std::unique_ptr<CGameObject> FromXml(const char* xml)
{
    TiXmlDocument document;
    document.Parse(xml);
    auto object = CreateGameObjectByTag(document.RootElement()->ValueStr());
    if (object && !object->LoadXml(document.RootElement()))
        object.reset();
    return object;
}
} // namespace

TEST_F(SoundObjectTest, HasASoundIdFromTheStartAndGivesItBack)
{
    // Starts at -1 so the check below proves the constructor assigned a real id.
    i32 id = -1;
    {
        CSoundObject object("bell");
        ASSERT_NE(object.GetSound(), nullptr);
        id = object.GetSound()->GetId();
        EXPECT_NE(id, -1);
        EXPECT_EQ(g_pSoundMan->GetRegistry().Get(id), object.GetSound());
    }
    // Once the object's scope has closed, its id no longer resolves in the registry.
    EXPECT_EQ(g_pSoundMan->GetRegistry().Get(id), nullptr);
}

TEST_F(SoundObjectTest, LoadsItsSoundFromTheSoundChildOrKeepsDefaults)
{
    auto with = FromXml("<SOUNDOBJECT name=\"bell\"><SOUND data=\"tone4\" volume=\"0.5\" loop=\"1\"/></SOUNDOBJECT>");
    ASSERT_NE(with, nullptr);
    CSound* sound = static_cast<CSoundObject*>(with.get())->GetSound();
    EXPECT_EQ(sound->GetDataID(), "tone4");
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.5f);
    EXPECT_TRUE(sound->GetLoop());

    // With no SOUND child, the sound keeps an empty data id and a volume of 1.
    auto without = FromXml("<SOUNDOBJECT name=\"quiet\"/>");
    ASSERT_NE(without, nullptr);
    CSound* plain = static_cast<CSoundObject*>(without.get())->GetSound();
    EXPECT_EQ(plain->GetDataID(), "");
    EXPECT_FLOAT_EQ(plain->GetVolume(), 1.0f);
}

TEST_F(SoundObjectTest, NeverPickedButItsChildrenAre)
{
    // The sound object's size covers the point (0, 0), yet no hit may be the sound object itself;
    // its inner layer child still takes part in collecting.
    auto root = FromXml("<LAYER name=\"l\"><SOUNDOBJECT name=\"s\" size=\"100;100\">"
                        "<LAYER name=\"inner\"/></SOUNDOBJECT></LAYER>");
    ASSERT_NE(root, nullptr);
    std::vector<CGameObject*> hits;
    root->CollectObjectsAt({0, 0}, hits);
    for (CGameObject* hit : hits)
        EXPECT_NE(hit->GetTypeName(), "SOUNDOBJECT");
    // With the sound object skipped, nothing at the point is found.
    EXPECT_EQ(root->FindObjectAt({0, 0}), nullptr);
}

TEST_F(SoundObjectTest, RecordCarriesTheSound)
{
    CSoundObject source("bell");
    source.GetSound()->SetDataID("tone4");
    source.GetSound()->SetVolume(0.25f);
    CMemoryStream stream(nullptr, 0, 256);
    ASSERT_TRUE(source.Save(&stream));

    CSoundObject copy("copy");
    // Rewinds so that Load reads the record from its first byte.
    stream.Seek(0, 0);
    ASSERT_TRUE(copy.Load(&stream));
    EXPECT_EQ(copy.GetSound()->GetDataID(), "tone4");
    EXPECT_FLOAT_EQ(copy.GetSound()->GetVolume(), 0.25f);

    // A record cut inside the sound's part fails as a whole.
    CMemoryStream cut(stream.GetBuffer(), stream.GetSize() - 2, 64);
    CSoundObject damaged("damaged");
    sim::ClearMessageBoxes();
    EXPECT_FALSE(damaged.Load(&cut));
}

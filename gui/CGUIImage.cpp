/*
 * Tags a control with the image type and adds no other behaviour.
 */
#include "gui/CGUIImage.h"

#include "scene/GameObjectTypes.h"

CGUIImage::CGUIImage(const std::string& name) : CGUIControl(name)
{
    SetType(TypeIdImage, ClassMask::Image);
}

CGUIImage::~CGUIImage()
{
    DoDeInit();
}

const std::string& CGUIImage::GetTypeName() const
{
    return GameObjectTypeName::Image;
}

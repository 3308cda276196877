/*
 * Tags a text control with the label type; all text handling stays in the base.
 */
#include "gui/CGUILabel.h"

#include "scene/GameObjectTypes.h"

CGUILabel::CGUILabel(const std::string& name) : CGUITextControl(name)
{
    SetType(TypeIdLabel, ClassMask::Label);
}

CGUILabel::~CGUILabel()
{
    DoDeInit();
}

const std::string& CGUILabel::GetTypeName() const
{
    return GameObjectTypeName::Label;
}

/*
 * Saves the pose of a symbol instance and of its pads, copper, texts and value texts, then turns
 * the instance upright; the destructor undoes this. All saving comes before the first turn, since
 * the turn moves the very things being saved. The poses hold plain pointers, so the instance and
 * its items must outlive the object and must not be removed meanwhile.
 */
#include "upright_instance.h"

#include "design/transform.h"

namespace dsnbridge {

UprightInstance::UprightInstance(CSymbolInstance* instance)
    : m_pInstance(instance), m_Rotation(instance->GetRotation()), m_bMirrored(instance->IsMirrored()) {
    POSITION pos = nullptr;
    for (CPadInstance* pad = instance->FirstPad(pos); pad; pad = instance->NextPad(pos)) {
        m_Pads.push_back({pad, pad->GetPosition(), pad->GetRotation(), pad->GetLayer()});
        SaveValuePositions(pad);
    }
    for (CFreeCopper* copper = instance->FirstCopper(pos); copper; copper = instance->NextCopper(pos)) {
        // The terminals are saved by position only, in walking order, and are matched up by that
        // order when they are put back.
        CopperPose pose{copper, copper->GetShape(), copper->GetLayer(), {}};
        POSITION terminalPos = nullptr;
        for (CCopperTerminal* t = copper->FirstTerminal(terminalPos); t; t = copper->NextTerminal(terminalPos))
            pose.terminals.push_back(t->GetPosition());
        m_Copper.push_back(std::move(pose));
    }
    for (CFreeText* text = instance->FirstText(pos); text; text = instance->NextText(pos))
        m_Texts.push_back({text, text->GetPosition(), text->GetRotation(), text->GetMirror(), text->GetLayer()});
    SaveValuePositions(instance);

    // An instance at 90 degrees is turned by minus 90, normalized; one at zero is left alone.
    if (m_Rotation.ThouDegrees() != 0)
        instance->RotateBy(CAngle(CAngle::AngleNormalize(-m_Rotation.ThouDegrees())), host::kUnsetPoint);
    if (m_bMirrored) instance->Mirror(false, host::kUnsetPoint);
}

UprightInstance::~UprightInstance() {
    // The placement itself goes back through the host; every place then
    // takes its saved value.
    if (m_bMirrored) m_pInstance->Mirror(true, host::kUnsetPoint);
    // The mirroring is undone first, and the turn is then measured from the angle the instance has
    // at that moment, so a change of angle by the mirroring is allowed for.
    if (m_Rotation.ThouDegrees() != 0)
        m_pInstance->RotateBy(m_Rotation - m_pInstance->GetRotation(), host::kUnsetPoint);
    for (const PadPose& pose : m_Pads) {
        // The base class's setter: the pad did not move, so it must not be marked moved.
        pose.pad->CPadItem::SetPosition(pose.position);
        pose.pad->SetRotation(pose.rotation);
        pose.pad->SetLayer(pose.layer);
    }
    for (const CopperPose& pose : m_Copper) {
        pose.copper->SetShape(pose.shape);
        pose.copper->SetLayer(pose.layer);
        POSITION pos = nullptr;
        std::size_t i = 0;
        for (CCopperTerminal* t = pose.copper->FirstTerminal(pos); t && i < pose.terminals.size();
             t = pose.copper->NextTerminal(pos))
            t->SetPosition(pose.terminals[i++]);
    }
    for (const TextPose& pose : m_Texts) {
        pose.text->SetPosition(pose.position);
        pose.text->SetRotation(pose.rotation);
        pose.text->SetMirror(pose.mirror);
        pose.text->SetLayer(pose.layer);
    }
    // Assigns the whole saved copy back, not just the place.
    for (ValuePose& pose : m_Values) *pose.value = pose.saved;
}

// Called for each pad and for the instance itself, as both own value texts.
void UprightInstance::SaveValuePositions(CDesignItem* owner) {
    POSITION pos = nullptr;
    for (CValuePosition* value = owner->FirstValuePosition(pos); value; value = owner->NextValuePosition(pos))
        m_Values.push_back({value, *value});
}

}  // namespace dsnbridge

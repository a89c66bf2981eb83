#pragma once
// A symbol instance turned to 0 degrees and unmirrored for as long as the
// object lives, so that its deviant image can be written in its own frame.
// Turning back through the host would round the moved pads, copper
// terminals and text positions a little each time, so everything that has
// a place is saved first and put back exactly, on every way out.
#include <vector>

#include "design/design.h"

namespace dsnbridge {

class UprightInstance {
public:
    explicit UprightInstance(CSymbolInstance* instance);
    ~UprightInstance();
    UprightInstance(const UprightInstance&) = delete;
    UprightInstance& operator=(const UprightInstance&) = delete;

private:
    struct PadPose {
        CPadInstance* pad;
        CPoint position;
        CAngle rotation;
        CLayer* layer;
    };
    struct CopperPose {
        CFreeCopper* copper;
        CShape shape;
        CLayer* layer;
        std::vector<CPoint> terminals;
    };
    struct TextPose {
        CFreeText* text;
        CPoint position;
        CAngle rotation;
        bool mirror;
        CLayer* layer;
    };
    struct ValuePose {
        CValuePosition* value;
        CValuePosition saved;
    };

    void SaveValuePositions(CDesignItem* owner);

    CSymbolInstance* m_pInstance;
    CAngle m_Rotation;
    bool m_bMirrored;
    std::vector<PadPose> m_Pads;
    std::vector<CopperPose> m_Copper;
    std::vector<TextPose> m_Texts;
    std::vector<ValuePose> m_Values;
};

}  // namespace dsnbridge

// The coordinate panel of the drawing window: the pointer or turtle
// position and two pairs of measures, labelled by the state of the tool.
#pragma once
#include "common/textid.h"
#include "script/drawcommand.h"

#include <string>

namespace ruma::drawing {

enum PanelState : int {
    PanelNone = 0,
    PanelLine = 1,      // line drawn: length / direction, dX / dY from LastPoint
    PanelArc = 2,       // arc drawn or reshaped: radius / sweep
    PanelLineLine = 3,  // joints: the two elements at a dragged vertex
    PanelLineArc = 4,
    PanelArcLine = 5,
    PanelArcArc = 6,
    PanelMarkedLine = 7,
    PanelMarkedArc = 8,
};

// A value as the five-cell display shows it: one decimal, "," as decimal
// separator, three integer digits below 100 ("007,5"), a blank before a
// one-digit negative value (" -7,5"), cut to five characters.
std::string PanelNumber(double v);

struct CoordinatePanel {
    static constexpr TextId kDashes = TextId::None;  // a label that reads "---"
    int state = PanelNone;
    std::string x = "000,0", y = "000,0";  // XAnz / YAnz
    // Translation text numbers of anz1..anz4; kDashes for "---".
    TextId labels[4] = {kDashes, kDashes, kDashes, kDashes};
    std::string rel1x = "000,0", rel1y = "000,0", rel2x = "000,0", rel2y = "000,0";
};

// Measures of one element as the panel shows them (model mm and degrees).
double PanelLineLength(script::PointF start, script::PointF end);
double PanelArcRadius(script::PointF start, script::PointF centre);
// Angle at a joint between joint->start of line i and joint->end of line i+1, 0..180.
double PanelJointAngle(script::PointF startI, script::PointF joint, script::PointF endNext);

}  // namespace ruma::drawing

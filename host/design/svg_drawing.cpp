/*
 * Turns a design into one SVG document. DrawDesignSvg builds a Drawing, whose CollectItems walks
 * the design and appends elements to the text of each item's layer group, while holes and board
 * outlines gather in streams of their own and become the last two groups. Draw then writes the
 * header and the groups in key order, so the sort key alone decides which layer covers which.
 * Coordinates stay in design units with y upwards, and one outer group flips them to SVG's
 * downward y.
 */
#include "design/svg_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <locale>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

#include "design/design.h"
#include "design/placed_pads.h"

namespace host {

namespace {

// Drawing order and colour by layer side and usage: what lies on top is drawn last.
struct Look {
    // Lower ranks are painted first. LookOf gives 1 to 6 and CollectItems takes 7 and 8 for holes
    // and boards, so a new rank must stay below 7 to remain under them.
    int rank;
    const char* colour;
};

Look LookOf(const CLayer* layer) {
    if (!layer) return {5, "#e0c020"};
    // Usage is tested before side, so a documentation layer on the bottom gets rank 6 and lies
    // over the top copper instead of taking rank 1.
    if (layer->GetUsage() == UsageDocumentation) return {6, layer->GetSide() == SideBottom ? "#a0a0c0" : "#f0f0f0"};
    switch (layer->GetSide()) {
        case SideBottom: return {1, "#3060d0"};
        case SideInner: return {2, "#c09030"};
        case SideAll: return {3, "#30a050"};
        default: return {4, "#d03030"};
    }
}

// Three fixed decimals, so 25000 units give "2.500". The classic locale keeps the decimal sign a
// point, as SVG requires.
std::string Millimetres(double designUnits) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(3);
    out << designUnits / 10000;
    return out.str();
}

// Rounds to a whole unit, halves away from zero: 2.5 gives 3 and -2.5 gives -3. Writing the double
// itself would switch to exponent form and lose digits, 1234567 becoming 1.23457e+06.
std::string Number(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::llround(value);
    return out.str();
}

// The outline's path data; y runs up (the group flips the picture).
void AppendPath(std::ostringstream& out, const CShape& shape) {
    out << "M" << shape.GetStart().x << " " << shape.GetStart().y;
    for (const CSegment& s : shape.Segments()) {
        if (!s.IsArc()) {
            out << " L" << s.GetEnd().x << " " << s.GetEnd().y;
            continue;
        }
        // Thousandths of a degree without sign; which way the arc runs comes from GetDirection()
        // alone.
        const int sweep = std::abs(s.GetSweep().ThouDegrees());
        const std::string radius = Number(s.Radius());
        if (s.GetStart() == s.GetEnd() || sweep >= 360000) {
            // A whole turn is drawn as two halves: SVG has no arc whose ends meet.
            const CPoint c = s.Centre();
            // The point opposite the start, through the centre: start (100, 0) about (0, 0) gives
            // (-100, 0). The factor 2.0 makes the sum a double, so large coordinates cannot
            // overflow an int.
            const double ox = 2.0 * c.x - s.GetStart().x, oy = 2.0 * c.y - s.GetStart().y;
            // SVG's sweep flag: 1 runs towards increasing angles, which looks anticlockwise once
            // the outer group has turned y upwards.
            const int flag = s.GetDirection() ? 1 : 0;
            out << " A" << radius << " " << radius << " 0 0 " << flag << " " << Number(ox) << " " << Number(oy);
            out << " A" << radius << " " << radius << " 0 0 " << flag << " " << s.GetEnd().x << " " << s.GetEnd().y;
            continue;
        }
        // The large-arc flag picks the longer of the two arcs through both ends. A sweep of 270000
        // sets it, one of 90000 does not; at exactly 180000 both arcs are equally long and the
        // sweep flag decides.
        out << " A" << radius << " " << radius << " 0 " << (sweep > 180000 ? 1 : 0) << " " << (s.GetDirection() ? 1 : 0)
            << " " << s.GetEnd().x << " " << s.GetEnd().y;
    }
    if (shape.IsClosed()) out << " Z";
}

// Cutouts become further subpaths of the same path data, so that the even-odd fill set in Outline
// leaves them open. Cutouts of a cutout are not followed.
void AppendShapeWithCutouts(std::ostringstream& out, const CShape& shape) {
    AppendPath(out, shape);
    for (const CShape& cutout : shape.Cutouts()) {
        out << " ";
        AppendPath(out, cutout);
    }
}

// One object makes one drawing: CollectItems appends to the members and nothing clears them, so a
// second Draw() would repeat every element.
class Drawing {
public:
    explicit Drawing(const CDesign& design) : m_design(design) {
        m_holes.imbue(std::locale::classic());
        m_boards.imbue(std::locale::classic());
    }

    std::string Draw() {
        // Must come before the output loop below, since it is what fills m_layers.
        CollectItems();
        CBox box = m_design.GetExtents();
        if (box.IsEmpty()) box = CBox(0, 0, 10000, 10000);
        // A twentieth of the longer side, but at least 1 mm. A box of 1000000 by 400000 gets 50000
        // on each side, so the picture is 1100000 wide, written as "110.000mm". An empty design
        // falls back to a 1 mm square and comes out 3 mm wide.
        const std::int64_t margin = std::max<std::int64_t>(10000, std::max(box.Width(), box.Height()) / 20);
        const double left = static_cast<double>(box.Left()) - margin, bottom = static_cast<double>(box.Bottom()) - margin;
        const double width = static_cast<double>(box.Width()) + 2.0 * margin;
        const double height = static_cast<double>(box.Height()) + 2.0 * margin;
        std::ostringstream out;
        out.imbue(std::locale::classic());
        // Design units are 0.1 micrometre: 10000 to the millimetre.
        out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Millimetres(width) << "mm\" height=\""
            << Millimetres(height) << "mm\" viewBox=\"" << Number(left) << " " << Number(-(bottom + height)) << " "
            << Number(width) << " " << Number(height) << "\">\n";
        // The background stands outside the flipped group, so its y is the negated top edge, as in
        // the viewBox: bottom -50000 and height 500000 give -450000.
        out << "<rect class=\"background\" x=\"" << Number(left) << "\" y=\"" << Number(-(bottom + height))
            << "\" width=\"" << Number(width) << "\" height=\"" << Number(height) << "\" fill=\"#101010\"/>\n";
        out << "<g transform=\"scale(1,-1)\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
        // The map iterates in key order and SVG paints later elements over earlier ones. Fill and
        // stroke are set on the group; elements inherit them unless they say "none" or name their
        // own.
        for (auto& [key, layer] : m_layers) {
            out << "<g class=\"layer\" data-layer=\"" << Escape(layer.name) << "\" fill=\"" << layer.colour
                << "\" stroke=\"" << layer.colour << "\">\n"
                << layer.body.str() << "</g>\n";
        }
        out << "</g>\n</svg>\n";
        return out.str();
    }

private:
    struct LayerGroup {
        std::string name;
        const char* colour = "";
        std::ostringstream body;
    };

    // Layer names go into a double-quoted attribute, so an apostrophe may stay as it is. Working
    // character by character keeps the inserted ampersands from being escaped again.
    static std::string Escape(const std::string& text) {
        std::string escaped;
        for (char c : text) {
            switch (c) {
                case '&': escaped += "&amp;"; break;
                case '<': escaped += "&lt;"; break;
                case '>': escaped += "&gt;"; break;
                case '"': escaped += "&quot;"; break;
                default: escaped += c;
            }
        }
        return escaped;
    }

    std::ostringstream& Group(const CLayer* layer) {
        const Look look = LookOf(layer);
        const int order = layer ? m_design.GetLayerOrder(layer) : -1;
        // The id keeps apart layers that share rank and order. Map nodes do not move, so a
        // returned stream stays valid while other groups are added.
        auto [it, added] = m_layers.try_emplace({look.rank, order, layer ? layer->GetId() : 0});
        if (added) {
            it->second.name = layer ? layer->GetName().str() : std::string("(no layer)");
            it->second.colour = look.colour;
            it->second.body.imbue(std::locale::classic());
        }
        return it->second.body;
    }

    void Outline(const char* kind, const CShapeItem& item, bool filled) {
        std::ostringstream& out = Group(item.GetLayer());
        out << "<path class=\"" << kind << "\" d=\"";
        AppendShapeWithCutouts(out, item.GetShape());
        // A filled shape may have width 0, as its fill still shows. An unfilled one gets at least
        // 1, because SVG draws nothing for a stroke of width 0.
        if (filled) out << "\" fill-rule=\"evenodd\" stroke-width=\"" << item.GetWidth() << "\"/>\n";
        else out << "\" fill=\"none\" stroke-width=\"" << std::max(item.GetWidth(), 1) << "\"/>\n";
    }

    // Serves free pads, placed pads and vias alike; a pad without a style draws nothing, not even
    // its hole.
    void Pad(const char* kind, const CPadItem& pad, const CLayer* layer) {
        const CPadStyle* style = pad.GetStyle();
        if (!style) return;
        std::ostringstream& out = Group(layer);
        const CPoint at = pad.GetPosition();
        const int size = style->GetSize();
        // A second dimension of 0 means the same as the first, so a rectangle with only a size
        // comes out square.
        const int length = style->GetLength() > 0 ? style->GetLength() : size;
        const double angle = pad.GetRotation().Degrees();
        switch (style->GetShape()) {
            case PadSquare:
            case PadRectangle:
            case PadFinger:
            case PadBullet:
            case 6: case 7: case 13: case 14: case 15: case 16: case 17: {
                const int w = size;
                const int h = style->GetShape() == PadSquare ? size : length;
                const bool rounded = style->GetShape() == PadFinger || style->GetShape() == 13;
                out << "<rect class=\"" << kind << "\" x=\"" << (at.x - w / 2) << "\" y=\"" << (at.y - h / 2)
                    << "\" width=\"" << w << "\" height=\"" << h << "\"";
                // Half the shorter side makes the short ends full semicircles: 600 by 200 gets a
                // radius of 100.
                if (rounded) out << " rx=\"" << std::min(w, h) / 2 << "\"";
                if (angle != 0) out << " transform=\"rotate(" << angle << " " << at.x << " " << at.y << ")\"";
                out << " stroke=\"none\"/>\n";
                break;
            }
            case PadOctagon: {
                out << "<polygon class=\"" << kind << "\" points=\"";
                // The size is measured across the flats, so the corners lie further out: size 1000
                // gives a radius of about 541. The corners start at 22.5 degrees, which at angle 0
                // puts the first at (500, 207) and keeps four sides parallel to the axes.
                const double r = size / 2.0 / std::cos(3.14159265358979 / 8);
                for (int i = 0; i < 8; ++i) {
                    // The pad's rotation goes into the corner angles, so no transform is written
                    // here.
                    const double a = (22.5 + 45 * i + angle) * 3.14159265358979 / 180;
                    out << (i ? " " : "") << Number(at.x + r * std::cos(a)) << "," << Number(at.y + r * std::sin(a));
                }
                out << "\" stroke=\"none\"/>\n";
                break;
            }
            // Round pads and any code without a case above; the length has no effect on them.
            default:
                out << "<circle class=\"" << kind << "\" cx=\"" << at.x << "\" cy=\"" << at.y << "\" r=\"" << size / 2
                    << "\" stroke=\"none\"/>\n";
                break;
        }
        // Kept out of the layer's group, where copper of a layer painted later would cover the
        // hole.
        if (style->GetDrill() > 0)
            m_holes << "<circle class=\"hole\" cx=\"" << at.x << "\" cy=\"" << at.y << "\" r=\"" << style->GetDrill() / 2
                    << "\"/>\n";
    }

    // Within one layer group the order of these loops is the painting order, so pads cover tracks
    // and areas.
    void CollectItems() {
        POSITION pos = nullptr;
        for (CArea* area = m_design.FirstArea(pos); area; area = m_design.NextArea(pos)) Outline("area", *area, false);
        for (CFreeCopper* copper = m_design.FirstCopper(pos); copper; copper = m_design.NextCopper(pos))
            Outline("copper", *copper, copper->GetFilled());
        for (CNet* net = m_design.FirstNet(pos); net; net = m_design.NextNet(pos)) {
            // The inner walks need positions of their own, as pos still holds the place in the net
            // list.
            POSITION cpos = nullptr;
            for (CConnection* c = net->FirstConnection(cpos); c; c = net->NextConnection(cpos)) {
                const CTrack* track = c->GetTrack();
                if (!track) continue;
                std::ostringstream& out = Group(track->GetLayer());
                // One path for each segment, since a path has a single stroke width and segments
                // may differ in theirs.
                for (const CTrackSegment& s : track->Segments()) {
                    CShape piece;
                    piece.Start(s.GetStart());
                    piece.InsertSegmentAfterEnd(s.GetEnd(), s.GetSweep(), s.GetDirection());
                    // A segment without a style of its own takes the track's width.
                    const int width = s.GetStyle() ? s.GetWidth() : track->GetWidth();
                    out << "<path class=\"track\" d=\"";
                    AppendPath(out, piece);
                    out << "\" fill=\"none\" stroke-width=\"" << std::max(width, 1) << "\"/>\n";
                }
            }
            POSITION npos = nullptr;
            // Vias are reached through the net's nodes; the cast passes over nodes that hold
            // something else.
            for (CNode* node = net->FirstNode(npos); node; node = net->NextNode(npos))
                if (auto* via = dynamic_cast<const CVia*>(node->GetItem())) Pad("via", *via, via->GetLayer());
        }
        for (CFreePad* pad = m_design.FirstPad(pos); pad; pad = m_design.NextPad(pos)) Pad("pad", *pad, pad->GetLayer());
        ForEachPlacedPad(m_design, [this](CPadInstance& pad) { Pad("pad", pad, pad.GetLayer()); });
        for (CFreeText* text = m_design.FirstText(pos); text; text = m_design.NextText(pos)) {
            const CBox box = text->GetExtents();
            if (box.IsEmpty()) continue;
            // The frame's stroke is a tenth of the box height, so a box 15000 high gets 1500.
            Group(text->GetLayer()) << "<rect class=\"text\" x=\"" << box.Left() << "\" y=\"" << box.Bottom()
                                     << "\" width=\"" << box.Width() << "\" height=\"" << box.Height()
                                     << "\" fill=\"none\" stroke-width=\"" << std::max<std::int64_t>(box.Height() / 10, 1)
                                     << "\"/>\n";
        }
        for (CBoard* board = m_design.FirstBoard(pos); board; board = m_design.NextBoard(pos)) {
            std::ostringstream& out = m_boards;
            out << "<path class=\"board\" d=\"";
            AppendShapeWithCutouts(out, std::as_const(*board).GetShape());
            out << "\" fill=\"none\" stroke=\"#e0c020\" stroke-width=\"" << std::max(board->GetWidth(), 1) << "\"/>\n";
        }
        // Holes go through everything; the board outline frames it all.
        if (!m_holes.str().empty()) {
            // Filled in the background's colour, so a hole looks like an opening through all
            // layers.
            LayerGroup& holes = m_layers[{7, 0, 0}];
            holes.name = "(holes)";
            holes.colour = "#101010";
            holes.body << m_holes.str();
        }
        if (!m_boards.str().empty()) {
            LayerGroup& boards = m_layers[{8, 0, 0}];
            boards.name = "(board)";
            boards.colour = "#e0c020";
            boards.body << m_boards.str();
        }
    }

    const CDesign& m_design;
    // By drawing rank, the design's layer order and the layer's number.
    std::map<std::tuple<int, int, int>, LayerGroup> m_layers;
    std::ostringstream m_holes;
    std::ostringstream m_boards;
};

}  // namespace

std::string DrawDesignSvg(const CDesign& design) { return Drawing(design).Draw(); }

}  // namespace host

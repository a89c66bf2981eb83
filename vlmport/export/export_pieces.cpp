// Records that several sections of the transfer file share: text records,
// pad style records, layer tokens and segment blocks.
#include <vector>

#include "figura/arc_chords.h"
#include "design/design.h"
#include "export/export_vlm.h"
#include "layer_token_lookup.h"
#include "pad_codes.h"

namespace vlmport {

namespace {

// One straight run between two neighbouring points of a segment; a curved segment yields several
// of them.
struct Piece {
    CPoint start;
    CPoint end;
};

// Straight pieces of a shape: arcs become the host's chords.
std::vector<Piece> PiecesOf(const CShape::SegmentList& segments, const std::vector<int>& widths) {
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // `widths` must hold an entry for each segment, as it is read by the same index. The width
        // sets the tolerance, and with it how finely an arc is split.
        const std::vector<CPoint> points = ArcChordPoints(segments[i], ChordTolerance(widths[i]));
        // Starting at 1 pairs each point with the one before it, so 4 points give 3 pieces, and an
        // empty or single-point list gives none.
        for (std::size_t k = 1; k < points.size(); ++k) pieces.push_back(Piece{points[k - 1], points[k]});
    }
    return pieces;
}

}  // namespace

// Position and rotation come from the caller and are not read from the text, while layer, style,
// mirroring and wording are taken from it. A text without a style gets zero height and line width,
// which keeps the later fields in place.
void CExportVLM::WriteTextRecord(const CFreeText& text, const CPoint& position, CAngle rotation) {
    const CTextStyle* style = text.GetStyle();
    m_Writer.Length(position.x);
    m_Writer.Length(position.y);
    WriteLayerToken(text.GetLayer());
    m_Writer.Length(style ? style->GetHeight() : 0);
    m_Writer.Length(style ? style->GetLineWidth() : 0);
    m_Writer.Rotation(rotation);
    m_Writer.Int(text.GetMirror() ? 1 : 0);
    Token(text.GetText());
    m_Writer.EndLine();
}

void CExportVLM::WritePadStyle(const CPadStyle* style) {
    // A missing style still produces a full set of default fields, so whatever the caller writes
    // after it stays in its place on the line.
    if (!style) {
        m_Writer.PadStyle(PadStyleFields{});
        return;
    }
    m_Writer.PadStyle(PadStyleToFile(style->GetShape(), style->GetSize(), style->GetLength(), style->GetDrill(),
                                     CPadStyle::HasSecondDimension(style->GetShape())));
}

void CExportVLM::WriteLayerToken(const CLayer* layer) { Token(TokenForLayer(m_VLMDesign, layer)); }

// The pieces are worked out before anything is written, because the opening line states how many
// lines follow. One width applies to the whole shape, both for splitting arcs and in each line.
void CExportVLM::WriteShapeBlock(const CString& name, const CShape& shape, int width, const CLayer* layer,
                                 BlockExtras extras) {
    const std::vector<Piece> pieces = PiecesOf(shape.Segments(), std::vector<int>(shape.Segments().size(), width));
    Token("__segments");
    m_Writer.Int(static_cast<int>(pieces.size()));
    Token(name);
    m_Writer.EndLine();
    const CString token = TokenForLayer(m_VLMDesign, layer);
    bool first = true;
    for (const Piece& piece : pieces) {
        m_Writer.Length(piece.start.x);
        m_Writer.Length(piece.start.y);
        m_Writer.Length(piece.end.x);
        m_Writer.Length(piece.end.y);
        m_Writer.Length(width);
        Token(token);
        m_Writer.Int(0);
        if (extras.present && (first || extras.everyLine)) {
            m_Writer.Int(extras.first);
            m_Writer.Int(extras.second);
        }
        m_Writer.EndLine();
        first = false;
    }
}

// Works in two passes, since the opening line needs the total before the first piece is written.
// The chord points of the first pass are kept and reused, so the lines written agree with that
// total.
void CExportVLM::WriteTrackBlock(const CString& name, const CTrack& track) {
    const CString token = TokenForLayer(m_VLMDesign, track.GetLayer());
    int count = 0;
    std::vector<std::vector<CPoint>> chords;
    for (const CTrackSegment& segment : track.Segments()) {
        // A segment's own width counts only when it has a style; otherwise the track's width
        // applies. The second pass repeats this rule and must stay in step with it, or arcs would
        // be split for one width and written with another.
        const int width = segment.GetStyle() ? segment.GetWidth() : track.GetWidth();
        chords.push_back(ArcChordPoints(segment, ChordTolerance(width)));
        // A segment of n points gives n - 1 lines, so an arc of 5 points adds 4. The sum relies on
        // at least one point for each segment.
        count += static_cast<int>(chords.back().size()) - 1;
    }
    Token("__segments");
    m_Writer.Int(count);
    Token(name);
    m_Writer.EndLine();
    for (std::size_t i = 0; i < chords.size(); ++i) {
        const CTrackSegment& segment = track.Segments()[i];
        const int width = segment.GetStyle() ? segment.GetWidth() : track.GetWidth();
        for (std::size_t k = 1; k < chords[i].size(); ++k) {
            m_Writer.Length(chords[i][k - 1].x);
            m_Writer.Length(chords[i][k - 1].y);
            m_Writer.Length(chords[i][k].x);
            m_Writer.Length(chords[i][k].y);
            m_Writer.Length(width);
            Token(token);
            m_Writer.Int(0);
            // Unlike shape blocks, where these two integers are optional, track lines all end in
            // them: a constant 1, then whether this segment is fixed.
            m_Writer.Int(1);
            m_Writer.Int(segment.GetFixed() ? 1 : 0);
            m_Writer.EndLine();
        }
    }
}

}  // namespace vlmport

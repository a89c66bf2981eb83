// Reading steps 1 to 10 of a BoardMaker 2 file: every block is checked
// against the bytes that remain before it is read or allocated.
#include <algorithm>

#include "afx/user_exception.h"
#include "bm_bytes.h"
#include "bm_design.h"
#include "bm_messages.h"
#include "minor/general_preferences.h"
#include "panelkit/progress_dialog.h"

namespace carvelin {

namespace {

// The name ends at the first zero byte; trailing blanks go.
std::string FixedName(const std::string& bytes) {
    // Without a zero byte, find returns npos and the whole field is kept.
    std::string name = bytes.substr(0, bytes.find('\0'));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

bool Printable(std::uint8_t b) { return b >= 0x20 && b <= 0x7F; }

// Keeps the low 16 bits and reads them as signed, so a sum out of range wraps: 40000 becomes
// -25536.
std::int16_t Cut16(int value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF)); }

}  // namespace

// Without a progress dialog this does nothing. A cancel leaves by exception, which ends the
// reading between two blocks.
void TBMakerDesign::Step(unsigned messageId, TBytes& bytes) {
    if (!m_pProgress) return;
    m_pProgress->SetMessage(messageId);
    m_pProgress->SetPos(static_cast<int>(std::min<std::int64_t>(bytes.Position(), INT32_MAX)));
    if (m_pProgress->CheckForCancel()) CUserException::Throw();
}

// The blocks have no offsets, so this order is the file's layout and cannot change. Earlier tables
// also size later blocks: track counts size the nodes, and text lengths the strings.
void TBMakerDesign::ReadBlocks(TBytes& bytes, const TBMakerHeader& header) {
    m_Header = header;
    Step(kMsgReadingTracks, bytes);
    ReadTrackTable(bytes, header.tracks);
    Step(kMsgReadingPads, bytes);
    ReadFreePads(bytes, header.pads);
    Step(kMsgReadingText, bytes);
    ReadTexts(bytes, header.texts);
    Step(kMsgReadingComponents, bytes);
    ReadReferences(bytes, header.references);
    Step(kMsgReadingTracks, bytes);
    ReadTrackNodes(bytes);
    Step(kMsgReadingText, bytes);
    ReadTextStrings(bytes);
    Step(kMsgReadingSymbols, bytes);
    ReadReferenceTexts(bytes);
    Step(kMsgReadingSymbols, bytes);
    ReadDefinitions(bytes, header.definitions);
    Step(kMsgReadingStyles, bytes);
    ReadStyleSizes(bytes);
    if (CString(header.kind.c_str()).CompareNoCase("pcb") == 0) {
        Step(kMsgReadingNets, bytes);
        ReadNets(bytes);
    }
}

void TBMakerDesign::ReadTrackTable(TBytes& bytes, int count) {
    bytes.Need(count, "the track table");
    m_Tracks.resize(static_cast<std::size_t>(count));
    for (TTrack& track : m_Tracks) track.count = bytes.Byte();
}

void TBMakerDesign::ReadFreePads(TBytes& bytes, int count) {
    // Two words and a byte per pad; the LL suffix does the multiplication in 64 bits.
    bytes.Need(5LL * count, "the free pads");
    m_Pads.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        TPad pad;
        pad.x = bytes.Word();
        pad.y = bytes.Word();
        pad.type = bytes.Byte();
        // Tested after all five bytes are consumed, so the next pad still starts in the right
        // place. m_Pads can therefore end up shorter than the header's count.
        if (pad.type & 0x10) continue;  // a deleted pad
        pad.shape = PadShapeOfType(pad.Type());
        pad.angle = QuarterTurnsOfType(pad.Type()) * 90;
        m_Pads.push_back(pad);
    }
}

void TBMakerDesign::ReadTexts(TBytes& bytes, int count) {
    bytes.Need(6LL * count, "the texts");
    m_Texts.resize(static_cast<std::size_t>(count));
    for (TText& text : m_Texts) {
        text.x = bytes.Word();
        text.y = bytes.Word();
        text.length = bytes.Byte();
        text.attribute = bytes.Byte();
    }
}

void TBMakerDesign::ReadReferences(TBytes& bytes, int count) {
    bytes.Need(8LL * count, "the components");
    m_References.resize(static_cast<std::size_t>(count));
    for (TRef& ref : m_References) {
        ref.x = bytes.Word();
        ref.y = bytes.Word();
        ref.definition = bytes.Byte();
        bytes.Skip(1);
        ref.textLength = bytes.Byte();
        ref.placement = bytes.Byte();
    }
}

void TBMakerDesign::ReadTrackNodes(TBytes& bytes) {
    for (TTrack& track : m_Tracks) {
        // Checked track by track, because each track has its own node count.
        bytes.Need(5LL * track.count, "the track nodes");
        track.nodes.resize(static_cast<std::size_t>(track.count));
        for (TTrackNode& node : track.nodes) {
            node.x = bytes.Word();
            node.y = bytes.Word();
            node.widthLayer = bytes.Byte();
        }
    }
}

void TBMakerDesign::ReadTextStrings(TBytes& bytes) {
    // The strings lie one after another in the order of the text records, with only the stored
    // lengths to separate them.
    for (TText& text : m_Texts) text.text = bytes.Text(text.length);
}

void TBMakerDesign::ReadReferenceTexts(TBytes& bytes) {
    // One byte per component precedes the text blocks, including components whose text length is
    // 0.
    bytes.Skip(static_cast<std::int64_t>(m_References.size()));
    for (TRef& ref : m_References) {
        if (ref.textLength == 0) continue;
        // Each block is decoded from its own bytes: a field the block does
        // not hold stays zero or empty.
        const std::string block = bytes.Text(ref.textLength);
        std::size_t at = 0;
        auto byteAt = [&](std::size_t i) -> int { return i < block.size() ? static_cast<std::uint8_t>(block[i]) : 0; };
        // A first byte with the high bit set is not printable and would end the name at once, so
        // it is stepped over.
        if (byteAt(0) & 0x80) at = 1;
        std::string name;
        while (at < block.size() && Printable(static_cast<std::uint8_t>(block[at]))) name += block[at++];
        while (!name.empty() && name.back() == ' ') name.pop_back();
        ref.name = name;
        // For a block that starts "R1" and a zero byte, at is 2 and fields is 3: dx is at 3, dy at
        // 5, the attribute at 8 and the value from 11.
        const std::size_t fields = at + 1;  // behind the byte that ended the name
        // Low byte first; the cast restores the sign, so FF FF gives -1.
        auto shortAt = [&](std::size_t i) { return static_cast<std::int16_t>(byteAt(i) | (byteAt(i + 1) << 8)); };
        const int dx = shortAt(fields);
        const int dy = shortAt(fields + 2);
        const int attribute = byteAt(fields + 5) | (byteAt(fields + 6) << 8);
        // The value stops at 12 characters, at the first unprintable byte or at the end of the
        // block.
        for (std::size_t i = fields + 8; i < block.size() && ref.value.size() < 12; ++i) {
            if (!Printable(static_cast<std::uint8_t>(block[i]))) break;
            ref.value += block[i];
        }
        // An attribute of 0x14A gives size 2, one quarter turn, line width 1 and a displayed name.
        ref.nameSize = attribute & 7;
        ref.nameTurns = (attribute >> 3) & 3;
        ref.nameLineWidth = (attribute >> 6) & 3;
        ref.nameDisplayed = (attribute & 0x100) != 0;
        // The offset names the text's corner; move it by half the text size.
        const int f = static_cast<int>(static_cast<int>(NameSizeThou(ref.nameSize) / 1000.0 * 480) / 2);
        // Indexed by quarter turns: with f = 12, turn 0 shifts by (-12, -12), turn 1 by (12, -12),
        // turn 2 by (12, 12) and turn 3 by (-12, 12).
        const int sx[4] = {-1, 1, 1, -1};
        const int sy[4] = {-1, -1, 1, 1};
        ref.dx = Cut16(dx + sx[ref.nameTurns] * f);
        ref.dy = Cut16(dy + sy[ref.nameTurns] * f);
        // Only components with a text block reach this, so the others do not affect the maxima.
        m_LargestNameSize = std::max(m_LargestNameSize, ref.nameSize);
        m_LargestNameLineWidth = std::max(m_LargestNameLineWidth, ref.nameLineWidth);
    }
}

void TBMakerDesign::ReadStyleSizes(TBytes& bytes) {
    bytes.Need(40, "the style sizes");
    for (std::uint8_t& b : m_Sizes.bytes) b = bytes.Byte();
    // The free pads come before the sizes in the file: their sizes are
    // derived from this file's table, never from an earlier file's.
    for (TPad& pad : m_Pads) {
        // Needs the whole size table, hence a second pass over the pads; their shape was already
        // set by ReadFreePads, and the length depends on it.
        pad.size = m_Sizes.PadSize(pad.StyleIndex());
        pad.drill = m_Sizes.DrillSize(pad.StyleIndex());
        pad.length = pad.size * FreePadLengthFactor(pad.shape);
    }
}

void TBMakerDesign::ReadNets(TBytes& bytes) {
    if (bytes.AtEnd()) return;  // a PCB file without nets
    // The count is signed: zero or a negative number means no nets, and returning here keeps a
    // negative count away from resize.
    const int count = bytes.Short();
    bytes.Skip(10);
    if (count <= 0) return;
    // A 16-byte name, one byte, a word, three skipped bytes and a word make 24.
    bytes.Need(24LL * count, "the nets");
    m_Nets.resize(static_cast<std::size_t>(count));
    for (TNet& net : m_Nets) {
        net.name = FixedName(bytes.Text(16));
        const int par = bytes.Byte();
        net.nodeCount = bytes.Word();
        bytes.Skip(3);
        const int par2 = bytes.Word();
        // The bus mask 0x1E holds all the bits of the power mask 0x14 and the signal mask 0x0A, so
        // it must be tested first; otherwise a bus would be taken for a power net.
        if ((par & 0x1E) == 0x1E) net.type = NetBus;
        else if ((par & 0x14) == 0x14) net.type = NetPower;
        else if ((par & 0x0A) == 0x0A) net.type = NetSignal;
        else net.type = NetUnspecified;
        // Three 4-bit codes from the low end: 0x321 gives minimum 1, nominal 2 and via 3.
        net.minimumCode = par2 & 15;
        net.nominalCode = (par2 >> 4) & 15;
        net.viaCode = (par2 >> 8) & 15;
    }
    // A second pass, because all net records come before the first net's nodes.
    for (TNet& net : m_Nets) {
        bytes.Need(5LL * net.nodeCount, "the net nodes");
        net.nodes.resize(static_cast<std::size_t>(net.nodeCount));
        for (TNetNode& node : net.nodes) {
            // The file counts components from 1; a stored 0 becomes -1, which is not a valid
            // index.
            node.reference = bytes.Word() - 1;
            node.pin = bytes.Word();
            bytes.Skip(1);
        }
    }
}

}  // namespace carvelin

/*
 * Guesses which design layer a Gerber file's draws belong on. ClassifyGerberFile turns the file's
 * name, and where that is silent its file function attribute, into a kind and a side;
 * GuessGerberLayer looks for a layer that fits, loosening its demands step by step. The word
 * searches compare bytes as they stand, so text must go through Lowered first. When several files
 * are guessed in turn, each result has to be stored in its entry's m_pDrawLayer before the next
 * call, or two files may get the same layer.
 */
#include "set/layer_guess.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "conduix/import_reader.h"
#include "design/design.h"
#include "set/tsi_data.h"

namespace tessellan {

namespace {

// Unlisted words are empty views, which FindGroup must skip: find reports an empty word at
// position 0 of any text.
struct WordGroup {
    int value;
    std::array<std::string_view, 4> words;  // empty ones unused
};

// Searched in this order: the first group with a word in the text wins.
// "l\xc3\xb6tstopp" is the UTF-8 lower case of the German word for solder stop.
constexpr WordGroup kKindWords[] = {
    {KindSilk, {"silk", "ckung"}},
    {KindAssembly, {"assem"}},
    {KindPaste, {"paste"}},
    {KindMask, {"resist", "mask", "stop", "l\xc3\xb6tstopp"}},
    {KindDrillDrawing, {"drilldr", "drill dr", "ident"}},
};

constexpr WordGroup kSideWords[] = {
    {SideTop, {"top", "oben"}},
    {SideInner, {"inner", "innen"}},
    {SideBottom, {"bot", "unten"}},
};

struct FunctionKind {
    std::string_view name;
    int kind;
};

// Matched whole against the attribute's first field, unlike the words above, which may stand
// anywhere in a text.
constexpr FunctionKind kFunctionKinds[] = {
    {"top", KindSilk}, {"copper", KindCopper}, {"soldermask", KindMask}, {"paste", KindPaste}, {"assemblydrawing", KindAssembly},
};

constexpr int kAttributeLines = 20;

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// Whether the word stands in the text. A "top" that is the end of "stop"
// (the solder-stop files of German tools, "bottom stop") is not the top side.
bool HasWord(std::string_view text, std::string_view word) {
    // Going on one past a rejected hit lets a later one count: in "stop_top" the hit at 1 follows
    // an 's', the one at 5 does not.
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        if (word == "top" && at > 0 && text[at - 1] == 's') continue;
        return true;
    }
    return false;
}

// The order of the groups decides, not the place in the text: "mask_silk" is silk. The -1 for no
// match equals KindNone, so KindFromWords can pass it on unchanged.
int FindGroup(std::string_view text, const WordGroup* groups, size_t count) {
    for (size_t g = 0; g < count; ++g)
        for (std::string_view word : groups[g].words)
            if (!word.empty() && HasWord(text, word)) return groups[g].value;
    return -1;
}

// The text up to the next comma, without the "*%" that ends an attribute.
std::string_view NextField(std::string_view& rest) {
    size_t comma = rest.find(',');
    std::string_view field = rest.substr(0, comma);
    // After the last field the rest is empty, so further calls give empty fields instead of
    // failing.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    while (!field.empty() && (field.back() == '%' || field.back() == '*' || field.back() == '\r' || field.back() == ' '))
        field.remove_suffix(1);
    return field;
}

// The entry's own current layer does not count, so guessing again for the same file may return it.
bool IsUsedByOther(const CTSIData& data, const CTSIGerberFile& entry, const CLayer* layer) {
    for (CTSIDataFile* file : data.Files()) {
        auto* gerber = dynamic_cast<CTSIGerberFile*>(file);
        if (gerber && gerber != &entry && gerber->m_pDrawLayer == layer) return true;
    }
    return false;
}

}  // namespace

int KindFromWords(std::string_view lowered) { return FindGroup(lowered, kKindWords, std::size(kKindWords)); }

bool SideFromWords(std::string_view lowered, LayerSide& side) {
    int found = FindGroup(lowered, kSideWords, std::size(kSideWords));
    if (found >= 0) {
        side = LayerSide{found, 0};
        return true;
    }
    // "L2": the second copper layer from the top, an inner one.
    if (lowered.size() >= 2 && lowered.front() == 'l') {
        int index = 0;
        auto [end, ec] = std::from_chars(lowered.data() + 1, lowered.data() + lowered.size(), index);
        // The digits must fill the whole text: "l2" gives 2, while "l2.gbr" and "l0" are refused,
        // so this form suits the attribute's field, not a file name with an extension.
        if (ec == std::errc() && end == lowered.data() + lowered.size() && index > 0) {
            side = LayerSide{SideInner, index};
            return true;
        }
    }
    return false;
}

bool ReadFileFunction(const CString& path, std::string& function, std::string& following) {
    // The line reader takes regular files only: a fifo or a device says nothing and nothing waits.
    CImportReader file;
    if (!file.Open(path.GetString())) return false;
    for (int n = 0; n < kAttributeLines && file.NextLine(); ++n) {
        std::string_view rest = file.GetLine().view();
        const std::string name = Lowered(NextField(rest));
        // The attribute comes as a command of its own or inside a G04 comment. From
        // "%TF.FileFunction,Soldermask,Top*%" function becomes "soldermask" and following "top".
        if (name != "%tf.filefunction" && name != "g04 #@! tf.filefunction") continue;
        function = Lowered(NextField(rest));
        following = Lowered(NextField(rest));
        return true;
    }
    return false;
}

void ClassifyGerberFile(const CString& path, int& kind, LayerSide& side) {
    // The file's name alone: the words of its folders ("Desktop", "top-secret") say nothing of its layer.
    const std::string_view whole = path.view();
    const size_t cut = whole.find_last_of("/\\");
    const std::string lowered = Lowered(cut == std::string_view::npos ? whole : whole.substr(cut + 1));
    std::string function, following;
    bool attributeRead = false, attribute = false;
    // Opens the file only if the name leaves kind or side open, and at most once: attributeRead
    // also remembers a failed try.
    auto readAttribute = [&]() {
        if (!attributeRead) attribute = ReadFileFunction(path, function, following);
        attributeRead = true;
        return attribute;
    };

    kind = KindFromWords(lowered);
    if (kind == KindNone) {
        kind = KindCopper;
        if (readAttribute())
            for (const FunctionKind& entry : kFunctionKinds)
                if (function == entry.name) kind = entry.kind;
    }
    side = LayerSide{};
    if (!SideFromWords(lowered, side) && readAttribute() && !SideFromWords(following, side)) side = LayerSide{};
}

CLayer* GuessGerberLayer(CDesign& design, const CTSIData& data, const CTSIGerberFile& entry) {
    int kind = KindCopper;
    LayerSide side;
    ClassifyGerberFile(entry.m_Path, kind, side);
    POSITION pos;

    // A numbered layer is taken by position whatever the file's kind, even if another entry draws
    // on it. With four electrical layers "l2" is electrical[1]; "l5" exceeds the list and falls
    // through to the search by side.
    if (side.side == SideInner && side.index > 0) {
        // Single electrical layers in the design's layer order.
        std::vector<CLayer*> electrical;
        for (CLayer* layer = design.FirstLayer(pos); layer; layer = design.NextLayer(pos))
            if (layer->IsSingleLayer() && layer->GetUsage() == UsageElectrical) electrical.push_back(layer);
        std::stable_sort(electrical.begin(), electrical.end(), [&](const CLayer* a, const CLayer* b) {
            return design.GetLayerOrder(a) < design.GetLayerOrder(b);
        });
        if (static_cast<size_t>(side.index) <= electrical.size()) return electrical[static_cast<size_t>(side.index - 1)];
    }

    for (CLayer* layer = design.FirstLayer(pos); layer; layer = design.NextLayer(pos)) {
        if (!layer->IsSingleLayer() || layer->GetSide() != side.side || IsUsedByOther(data, entry, layer)) continue;
        // Copper goes by usage because no word group yields KindCopper; the name test can only
        // match the other kinds.
        if ((kind == KindCopper && layer->GetUsage() == UsageElectrical) ||
            KindFromWords(Lowered(layer->GetName().view())) == kind)
            return layer;
    }

    // Kind and side are given up here: a single layer no other entry uses will do, electrical ones
    // before documentation.
    for (int usage : {static_cast<int>(UsageElectrical), static_cast<int>(UsageDocumentation)})
        for (CLayer* layer = design.FirstLayer(pos); layer; layer = design.NextLayer(pos))
            if (layer->IsSingleLayer() && layer->GetUsage() == usage && !IsUsedByOther(data, entry, layer)) return layer;
    // From here on the layer may already be in use by another entry.
    if (CLayer* track = design.GetDefaults() ? design.GetDefaults()->GetTrackLayer() : nullptr) return track;
    if (CLayer* top = design.FindLayer(3, SideTop, UsageElectrical, nullptr)) return top;
    return design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
}

}  // namespace tessellan

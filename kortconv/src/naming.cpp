// Names given while the file is read: definition names, and the net name
// of every design track. The net of a track without a label is found
// through shared connections with earlier named tracks; an index of those
// connections keeps that linear in the number of tracks.
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "transfer_names.h"
#include "translation.h"

namespace kortconv {

std::uint64_t TConnection::Key() const {
    if (IsVia())
        return (std::uint64_t{1} << 63) | (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
               static_cast<std::uint32_t>(y);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(owner)) << 32) | static_cast<std::uint32_t>(pin);
}

std::vector<TConnection> CollectConnections(const kvfile::TTrackHeader& track) {
    std::vector<TConnection> connections;
    std::unordered_set<std::uint64_t> pins;
    for (std::size_t i = 0; i < track.nodes.size(); ++i) {
        const kvfile::TTrackNode& node = track.nodes[i];
        const bool layerChange = i > 0 && node.LayerCode() != track.nodes[i - 1].LayerCode();
        if (node.pin != 0) {
            TConnection pin{node.owner, node.pin, 0, node.x, node.y};
            if (pins.insert(pin.Key()).second) connections.push_back(pin);
        } else if (layerChange) {
            connections.push_back({node.owner, 0, 1, node.x, node.y});
        }
    }
    return connections;
}

namespace {

void FixDefinitionName(kvfile::TSymbolHeader& symbol, std::size_t position) {
    if (symbol.name.empty()) {
        symbol.name = "symb" + std::to_string(position);
        return;
    }
    for (char& c : symbol.name)
        if (c == ' ' || c == '.') c = '_';
}

class NetNamer {
public:
    explicit NetNamer(kvfile::TSymbolHeader& design) : m_design(design), m_connections(design.tracks.size()) {}

    void NameAll() {
        for (std::size_t i = 0; i < m_design.tracks.size(); ++i) {
            kvfile::TTrackHeader& track = m_design.tracks[i];
            NameTrack(i, track);
            if (track.netName.empty()) continue;
            for (const TConnection& connection : ConnectionsOf(i)) m_firstNamedWith.emplace(connection.Key(), i);
        }
    }

private:
    const std::vector<TConnection>& ConnectionsOf(std::size_t track) {
        if (!m_connections[track]) m_connections[track] = CollectConnections(m_design.tracks[track]);
        return *m_connections[track];
    }

    // The label is kept whole: labels alike in their first characters are
    // still other nets, which the written names keep apart.
    void NameTrack(std::size_t index, kvfile::TTrackHeader& track) {
        // An owner of 0 names no other track: the track owns its net.
        std::size_t owner = index;
        if (track.netOwner != 0) {
            if (track.netOwner > m_design.tracks.size())
                throw TranslationError("track " + std::to_string(index + 1) + " names track " + std::to_string(track.netOwner) +
                                       " as its net owner; the design has " + std::to_string(m_design.tracks.size()));
            owner = track.netOwner - 1u;
        }
        const std::uint16_t label = m_design.tracks[owner].labelText;
        if (label > m_design.texts.size())
            throw TranslationError("track " + std::to_string(owner + 1) + " names text " + std::to_string(label) +
                                   " as its label; the design has " + std::to_string(m_design.texts.size()));
        track.netNameMadeUp = false;
        if (label != 0 && m_design.texts[label - 1u].IsNetLabel()) {
            track.netName = m_design.texts[label - 1u].text;
            return;
        }
        DeriveNetName(owner, track);
    }

    void DeriveNetName(std::size_t owner, kvfile::TTrackHeader& track) {
        std::size_t first = m_design.tracks.size();
        for (const TConnection& connection : ConnectionsOf(owner)) {
            const auto found = m_firstNamedWith.find(connection.Key());
            if (found != m_firstNamedWith.end() && found->second < first) first = found->second;
        }
        if (first < m_design.tracks.size()) {
            track.netName = m_design.tracks[first].netName;
            track.netNameMadeUp = m_design.tracks[first].netNameMadeUp;
            return;
        }
        char name[24];
        std::snprintf(name, sizeof name, "N%04d", m_counter++);
        track.netName = name;
        track.netNameMadeUp = true;
    }

    kvfile::TSymbolHeader& m_design;
    std::vector<std::optional<std::vector<TConnection>>> m_connections;
    // Each connection of a named track, with the first named track that has it.
    std::unordered_map<std::uint64_t, std::size_t> m_firstNamedWith;
    int m_counter = 1;
};

}  // namespace

void FixUpNames(kvfile::TSymbolHeader& symbol, std::size_t position) {
    if (position == 0)
        NetNamer(symbol).NameAll();
    else
        FixDefinitionName(symbol, position);
}

void GiveTransferNames(kvfile::TContainer& model) {
    if (model.symbols.empty()) return;
    std::vector<std::string> definitions;
    for (std::size_t j = 1; j < model.symbols.size(); ++j) definitions.push_back(model.symbols[j].name);
    const std::vector<std::string> definitionTokens = vlmport::DistinctTransferNames(definitions, kMaxToken);
    for (std::size_t j = 1; j < model.symbols.size(); ++j) model.symbols[j].name = definitionTokens[j - 1];

    // Tracks of one label are one net, and so are those of one made-up
    // name; a label and a made-up name alike are two nets.
    std::vector<kvfile::TTrackHeader>& tracks = model.symbols.front().tracks;
    std::vector<std::string> nets;
    std::vector<bool> madeUp;
    // The key is the name behind a byte that tells made-up names from labels.
    std::unordered_map<std::string, std::size_t> netOf;
    const auto netKey = [](const kvfile::TTrackHeader& track) { return (track.netNameMadeUp ? '\1' : '\0') + track.netName; };
    for (const kvfile::TTrackHeader& track : tracks) {
        if (!netOf.emplace(netKey(track), nets.size()).second) continue;
        nets.push_back(track.netName);
        madeUp.push_back(track.netNameMadeUp);
    }
    const std::vector<std::string> netTokens = vlmport::DistinctTransferNames(nets, kMaxNetName, madeUp);
    for (kvfile::TTrackHeader& track : tracks) track.netName = netTokens[netOf.at(netKey(track))];
}

void CleanTexts(kvfile::TContainer& model) {
    const auto clean = [](std::string& text) {
        for (char& c : text)
            if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    };
    for (kvfile::TSymbolHeader& symbol : model.symbols) {
        clean(symbol.name);
        for (kvfile::TTextItem& text : symbol.texts) clean(text.text);
    }
}

}  // namespace kortconv

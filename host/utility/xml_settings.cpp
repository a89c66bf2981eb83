#include "utility/xml_settings.h"

#include <cerrno>
#include <charconv>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "utility/regular_file.h"
#include "utility/replacing_file.h"

namespace {

std::vector<std::string> SplitKey(const char* key) {
    std::vector<std::string> steps;
    std::string_view rest(key ? key : "");
    while (!rest.empty()) {
        size_t cut = rest.find('\\');
        std::string_view step = rest.substr(0, cut);
        if (!step.empty()) steps.emplace_back(step);
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return steps;
}

// A name the file can carry as an element or attribute name: a letter or
// "_", then letters, digits, "_", "-" and ".". Keeps outside text from
// making a file that does not read back.
bool IsXmlName(std::string_view name) {
    if (name.empty()) return false;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name.front())) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.') return false;
    return true;
}

// The element children of one element by name (the first of each name), so
// that a file of n keys is read in time linear in n, not quadratic.
using ChildIndex = std::unordered_map<std::string, pugi::xml_node>;

}  // namespace

struct CXMLSettings::Document {
    pugi::xml_document xml;
    // Made for an element on the first look below it; kept up to date as children are added.
    mutable std::unordered_map<const void*, ChildIndex> children;

    pugi::xml_node Child(pugi::xml_node parent, const std::string& name) const {
        auto [index, made] = children.try_emplace(parent.internal_object());
        if (made)
            for (pugi::xml_node child : parent.children())
                if (child.type() == pugi::node_element) index->second.try_emplace(child.name(), child);
        const auto found = index->second.find(name);
        return found == index->second.end() ? pugi::xml_node() : found->second;
    }
    // The element of a key path ("Settings\\Files\\File1"); null when it is missing.
    pugi::xml_node Find(const char* key) const {
        std::vector<std::string> steps = SplitKey(key);
        if (steps.empty()) return {};
        pugi::xml_node node = xml.document_element();
        if (!node || steps.front() != node.name()) return {};
        for (size_t k = 1; k < steps.size() && node; ++k) node = Child(node, steps[k]);
        return node;
    }
    pugi::xml_node AppendChild(pugi::xml_node parent, const std::string& name) {
        pugi::xml_node child = parent.append_child(name.c_str());
        const auto index = children.find(parent.internal_object());
        if (child && index != children.end()) index->second.try_emplace(name, child);
        return child;
    }
};

CXMLSettings::CXMLSettings() : m_pDocument(std::make_unique<Document>()) {}
CXMLSettings::~CXMLSettings() = default;

void CXMLSettings::Clear() {
    m_pDocument->xml.reset();
    m_pDocument->children.clear();
}

bool CXMLSettings::Load(const char* path) {
    Clear();
    m_Error.Empty();
    // Read as a regular file only: a fifo would hold the read up for ever and
    // a device would read without end.
    std::string text;
    if (!host::ReadRegularFile(path ? path : "", text)) {
        m_Error = host::ReplacingFile::ErrorText(errno).c_str();
        return false;
    }
    pugi::xml_parse_result result = m_pDocument->xml.load_buffer(text.data(), text.size());
    if (!result) {
        m_Error = result.description();
        Clear();
        return false;
    }
    return true;
}

bool CXMLSettings::Save(const char* path) const {
    m_Error.Empty();
    std::ostringstream text;
    m_pDocument->xml.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::string bytes = text.str();
    // Replaced only when written whole: a failed write keeps the earlier file.
    host::ReplacingFile file;
    if (file.Create(path ? path : "") && file.Write(bytes.data(), bytes.size()) && file.Commit()) return true;
    m_Error = host::ReplacingFile::ErrorText(errno).c_str();
    return false;
}

bool CXMLSettings::GetValue(const char* key, const char* name, CString& value) const {
    pugi::xml_attribute attribute = m_pDocument->Find(key).attribute(name ? name : "");
    if (!attribute) return false;
    value = attribute.value();
    return true;
}

bool CXMLSettings::GetValue(const char* key, const char* name, long& value) const {
    CString text;
    if (!GetValue(key, name, text)) return false;
    std::string_view digits = text.view();
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) digits.remove_prefix(1);
    while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t')) digits.remove_suffix(1);
    long parsed = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return false;
    value = parsed;
    return true;
}

bool CXMLSettings::GetValue(const char* key, const char* name, int& value) const {
    long parsed = 0;
    if (!GetValue(key, name, parsed) || parsed < std::numeric_limits<int>::min() ||
        parsed > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool CXMLSettings::SetValue(const char* key, const char* name, const char* value) {
    std::vector<std::string> steps = SplitKey(key);
    if (steps.empty() || !IsXmlName(name ? name : "")) return false;
    for (const std::string& step : steps)
        if (!IsXmlName(step)) return false;
    pugi::xml_document& xml = m_pDocument->xml;
    pugi::xml_node node = xml.document_element();
    if (!node) node = xml.append_child(steps.front().c_str());
    else if (steps.front() != node.name()) return false;  // one root element per file
    for (size_t k = 1; k < steps.size(); ++k) {
        pugi::xml_node child = m_pDocument->Child(node, steps[k]);
        node = child ? child : m_pDocument->AppendChild(node, steps[k]);
    }
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) attribute = node.append_attribute(name);
    return attribute.set_value(value ? value : "");
}

bool CXMLSettings::SetValue(const char* key, const char* name, long value) {
    return SetValue(key, name, std::to_string(value).c_str());
}

bool CXMLSettings::HasKey(const char* key) const { return static_cast<bool>(m_pDocument->Find(key)); }

int CXMLSettings::CountSubKeys(const char* key) const {
    int count = 0;
    for (pugi::xml_node child : m_pDocument->Find(key).children())
        if (child.type() == pugi::node_element) ++count;
    return count;
}

std::vector<CString> CXMLSettings::SubKeys(const char* key) const {
    std::vector<CString> names;
    for (pugi::xml_node child : m_pDocument->Find(key).children())
        if (child.type() == pugi::node_element) names.emplace_back(child.name());
    return names;
}

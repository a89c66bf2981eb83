#include "utility/xml_settings.h"

#include <charconv>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

struct CXMLSettings::Document {
    pugi::xml_document xml;
};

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

pugi::xml_node FindKey(const pugi::xml_document& xml, const char* key) {
    std::vector<std::string> steps = SplitKey(key);
    if (steps.empty()) return {};
    pugi::xml_node node = xml.document_element();
    if (!node || steps.front() != node.name()) return {};
    for (size_t k = 1; k < steps.size() && node; ++k) node = node.child(steps[k].c_str());
    return node;
}

}  // namespace

CXMLSettings::CXMLSettings() : m_pDocument(std::make_unique<Document>()) {}
CXMLSettings::~CXMLSettings() = default;

void CXMLSettings::Clear() { m_pDocument->xml.reset(); }

bool CXMLSettings::Load(const char* path) {
    Clear();
    m_Error.Empty();
    pugi::xml_parse_result result = m_pDocument->xml.load_file(path ? path : "");
    if (!result) {
        m_Error = result.description();
        Clear();
        return false;
    }
    return true;
}

bool CXMLSettings::Save(const char* path) const {
    return m_pDocument->xml.save_file(path ? path : "", "  ", pugi::format_default, pugi::encoding_utf8);
}

bool CXMLSettings::GetValue(const char* key, const char* name, CString& value) const {
    pugi::xml_attribute attribute = FindKey(m_pDocument->xml, key).attribute(name ? name : "");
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
        pugi::xml_node child = node.child(steps[k].c_str());
        node = child ? child : node.append_child(steps[k].c_str());
    }
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) attribute = node.append_attribute(name);
    return attribute.set_value(value ? value : "");
}

bool CXMLSettings::SetValue(const char* key, const char* name, long value) {
    return SetValue(key, name, std::to_string(value).c_str());
}

bool CXMLSettings::HasKey(const char* key) const { return static_cast<bool>(FindKey(m_pDocument->xml, key)); }

int CXMLSettings::CountSubKeys(const char* key) const {
    int count = 0;
    for (pugi::xml_node child : FindKey(m_pDocument->xml, key).children())
        if (child.type() == pugi::node_element) ++count;
    return count;
}

std::vector<CString> CXMLSettings::SubKeys(const char* key) const {
    std::vector<CString> names;
    for (pugi::xml_node child : FindKey(m_pDocument->xml, key).children())
        if (child.type() == pugi::node_element) names.emplace_back(child.name());
    return names;
}

/*
 * Refuses numbers outside a range after showing the range to the user. The length check runs
 * inside a dialog's data exchange and ends it through Fail, while the two plain checks return
 * false and leave the stopping to their caller.
 */
#include "value_ranges.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "design/design.h"
#include "utility/messages.h"

namespace wirelink {

namespace {

void TellRange(UINT messageId, const std::string& low, const std::string& high) {
    AfxMessageBox(host::InsertArguments(host::MessageText(messageId), {low, high}).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

std::string TwoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

void DDV_RouterLength(CDataExchange* pDX, const CDesign* design, long dsu) {
    if (!pDX->m_bSaveAndValidate || !design) return;
    // With thou and precision 1 this is 0.1 thou, about 25 design units. The floor of 1 keeps zero
    // refused when a fine precision converts to nothing.
    const long low = std::max(1, CDesign::DsuFromUserUnits(std::pow(10.0, -design->GetPrecision()), design->GetUnits()));
    const long high = INT_MAX;
    if (dsu >= low && dsu <= high) return;
    TellRange(host::kMsgNumberRange, design->LengthToString(static_cast<int>(low)).str(),
              design->LengthToString(static_cast<int>(high)).str());
    pDX->Fail();
}

bool IntegerInRange(long value, long low, long high) {
    if (value >= low && value <= high) return true;
    TellRange(host::kMsgIntegerRange, std::to_string(low), std::to_string(high));
    return false;
}

bool NumberInRange(double value, double low, double high) {
    // A NaN fails both comparisons and is refused too.
    if (value >= low && value <= high) return true;
    TellRange(host::kMsgNumberRange, TwoDecimals(low), TwoDecimals(high));
    return false;
}

}  // namespace wirelink

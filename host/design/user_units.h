#pragma once
// CUnits: a user-unit code (EUserUnits) with the number of decimals that
// lengths are written with.
#include "afx/string.h"

class CUnits {
public:
    CUnits() = default;
    CUnits(int type, int precision) : m_Type(type), m_Precision(precision) {}

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    int GetPrecision() const { return m_Precision; }
    void SetPrecision(int precision) { m_Precision = precision; }
    // The unit's short name ("mm", "thou", "in", "cm", "mil"); unknown codes read as thou.
    CString GetShortName() const { return GetString(m_Type); }
    static CString GetString(int type);

private:
    int m_Type = 1;
    int m_Precision = 2;
};

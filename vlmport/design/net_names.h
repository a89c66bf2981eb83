#pragma once
// Net names as the transfer text holds them: one token each, so blanks
// become "_" (with more "_" added while another net bears the result).
#include "afx/string.h"

class CDesign;
class CNet;

namespace vlmport {

CString FileNetName(const CDesign& design, const CString& name);
// The net of that name, else the first net whose file name is the name in
// any case.
CNet* FindNetByFileName(const CDesign& design, const CString& name);

}  // namespace vlmport

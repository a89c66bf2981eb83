#pragma once
// The plug-in's own message numbers (its string table is in linkroll_messages.cpp).
#include "afx/basics.h"

namespace linkroll {

constexpr UINT kMsgNoPackage = 12001;
constexpr UINT kMsgNoPin = 12002;
constexpr UINT kMsgImportAborted = 12003;
constexpr UINT kMsgWritingNetlist = 12004;
constexpr UINT kMsgReadingNetlist = 12005;
constexpr UINT kMsgBadComponentLine = 12006;
constexpr UINT kMsgNoGate = 12007;
constexpr UINT kMsgNetlistSource = 12008;
constexpr UINT kMsgPinOnOtherNet = 12009;
constexpr UINT kMsgReadingPlacement = 12010;
constexpr UINT kMsgPlacementSource = 12011;
constexpr UINT kMsgModePlacementPosition = 12012;
constexpr UINT kMsgModeComponentCentre = 12013;
constexpr UINT kMsgModeComponentPosition = 12014;
constexpr UINT kMsgUnknownField = 12015;
constexpr UINT kMsgNoNameField = 12016;
constexpr UINT kMsgNoFieldNames = 12017;
constexpr UINT kMsgUndefined = 12018;
constexpr UINT kMsgAddFailed = 12019;
constexpr UINT kMsgInvalidReference = 12020;
constexpr UINT kMsgOutsideWorkingArea = 12021;
// Our additions: a name the netlist cannot carry, a value that is not a
// number, connections left out of a netlist, a block without a part name.
constexpr UINT kMsgNameNotWritable = 12022;
constexpr UINT kMsgNotANumber = 12023;
constexpr UINT kMsgUnnamedNetsLeftOut = 12024;
constexpr UINT kMsgNoComponentName = 12025;

// The placement dialog's template.
constexpr UINT kPlacementDialogTemplate = 12001;

}  // namespace linkroll

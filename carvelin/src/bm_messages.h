/*
 * Gives each of the plug-in's messages a number and declares the table that maps those numbers to
 * texts. Code passes the numbers around, as the reading steps do for progress and the header does
 * for a refusal, and the text is looked up by number. A new message needs both a constant here and
 * a row in the table.
 */
#pragma once
// The plug-in's own message numbers and texts.
#include <cstddef>

#include "utility/messages.h"

namespace carvelin {

// The bound is left open, so sizeof cannot be applied to the table through this header; use
// kMessageCount to walk it.
extern const host::MessageEntry kMessageTable[];
extern const std::size_t kMessageCount;

constexpr unsigned kMsgTitle = 6400;
constexpr unsigned kMsgDamagedFile = 6401;
constexpr unsigned kMsgDesignSource = 6431;
constexpr unsigned kMsgReadingTracks = 6432;
constexpr unsigned kMsgReadingPads = 6433;
constexpr unsigned kMsgReadingText = 6434;
constexpr unsigned kMsgReadingComponents = 6435;
constexpr unsigned kMsgReadingSymbols = 6436;
constexpr unsigned kMsgReadingStyles = 6437;
constexpr unsigned kMsgReadingNets = 6438;
constexpr unsigned kMsgBuilding = 6439;
constexpr unsigned kMsgSilkScreen = 6440;
constexpr unsigned kMsgElectrical = 6441;
constexpr unsigned kMsgTopLayer = 6442;
constexpr unsigned kMsgBottomLayer = 6443;
constexpr unsigned kMsgCopperLayer = 6444;
constexpr unsigned kMsgLineStyle = 6445;
constexpr unsigned kMsgTrackStyle = 6446;
constexpr unsigned kMsgTextStyle = 6447;
constexpr unsigned kMsgPadStyleLong = 6448;
constexpr unsigned kMsgPadStyle = 6449;
constexpr unsigned kMsgNetTypeBus = 6450;
constexpr unsigned kMsgNetTypeSignal = 6451;
constexpr unsigned kMsgNetTypePower = 6452;
constexpr unsigned kMsgNetTypeUnspecified = 6453;
constexpr unsigned kMsgViaStyle = 6454;
constexpr unsigned kMsgBuildingPads = 6455;
constexpr unsigned kMsgBuildingSymbols = 6456;
constexpr unsigned kMsgBuildingComponents = 6457;
constexpr unsigned kMsgBuildingNets = 6458;
constexpr unsigned kMsgBuildingTracks = 6459;
constexpr unsigned kMsgBuildingText = 6460;
constexpr unsigned kMsgSymshapeLayer = 6461;
constexpr unsigned kMsgSymshapeType = 6462;
// This and kMsgLibraryFile are stored in TBMakerHeader::refusal, where 0 means no refusal, so they
// must stay nonzero.
constexpr unsigned kMsgBoardCaptureFile = 6463;
constexpr unsigned kMsgLibraryFile = 6464;

// The host's text for the default class of unnamed nets.
constexpr unsigned kMsgDefaultNetClass = 2059;

}  // namespace carvelin

// The plug-in's own message texts.
#include "bm_messages.h"

namespace carvelin {

// Rows stand in ascending number order, but the numbers jump from 6401 to 6431, so a row's index
// cannot be worked out from its number. The markers %1 to %4 stand for arguments: a caller must
// supply as many as the text names, four for kMsgPadStyleLong but three for kMsgPadStyle.
// kMsgDefaultNetClass has no row because its text belongs to the host.
const host::MessageEntry kMessageTable[] = {
    {kMsgTitle, "Import BoardMaker Design"},
    {kMsgDamagedFile, "%1 cannot be read: %2."},
    {kMsgDesignSource, "Tsien BoardMaker2"},
    {kMsgReadingTracks, "Reading Tracks"},
    {kMsgReadingPads, "Reading Pads"},
    {kMsgReadingText, "Reading Text"},
    {kMsgReadingComponents, "Reading Components"},
    {kMsgReadingSymbols, "Reading Symbols"},
    {kMsgReadingStyles, "Reading Styles"},
    {kMsgReadingNets, "Reading Nets"},
    {kMsgBuilding, "Building Design..."},
    {kMsgSilkScreen, "Silk Screen"},
    {kMsgElectrical, "Electrical"},
    {kMsgTopLayer, "Top %1"},
    {kMsgBottomLayer, "Bottom %1"},
    {kMsgCopperLayer, "Copper Layer %1"},
    {kMsgLineStyle, "Line %1"},
    {kMsgTrackStyle, "Track %1"},
    {kMsgTextStyle, "Text %1"},
    {kMsgPadStyleLong, "Pad %1 %2 x %3 x %4"},
    {kMsgPadStyle, "Pad %1 %2 x %3"},
    {kMsgNetTypeBus, "Bus"},
    {kMsgNetTypeSignal, "Signal"},
    {kMsgNetTypePower, "Power"},
    {kMsgNetTypeUnspecified, "Unspecified"},
    {kMsgViaStyle, "Via %1 %2 x %3"},
    {kMsgBuildingPads, "Building Design : Pads"},
    {kMsgBuildingSymbols, "Building Design : Symbols"},
    {kMsgBuildingComponents, "Building Design : Components"},
    {kMsgBuildingNets, "Building Design : Nets"},
    {kMsgBuildingTracks, "Building Design : Tracks and Shapes"},
    {kMsgBuildingText, "Building Design : Text"},
    {kMsgSymshapeLayer, "Symshape %1"},
    {kMsgSymshapeType, "Symshape"},
    {kMsgBoardCaptureFile,
     "This file appears to be a BoardCapture design,\nwhich cannot be read by the BoardMaker importer."},
    {kMsgLibraryFile, "The BoardMaker importer cannot read library files."},
};

// Taken from the array itself, so a new row is counted without another edit. It has to be computed
// here, where the array's bound is known; the header declares the table without one.
const std::size_t kMessageCount = sizeof(kMessageTable) / sizeof(kMessageTable[0]);

}  // namespace carvelin

#pragma once
// The host's general preferences that importers read, kept in the settings
// store under the application's "General Preferences" section. Each getter
// reads the store anew and gives its default when the value is missing.
class CGeneralPreferences {
public:
    // BoardMaker import: pads of a footprint without a pin name are dropped when
    // some pads have one (default off).
    static bool GetBmDelUnnamedPads();
    // BoardMaker import: footprints whose pads lie on the bottom are mirrored (default off).
    static bool GetBmFlipBottomComps();
    // BoardMaker import: pads and tracks that run through each other join their nets (default off).
    static bool GetBmRunThrough();
    // BoardMaker import: short copper stubs at pads are removed (default off) up to this length
    // in design units (default 0).
    static bool GetBmRemoveThermals();
    static int GetBmThermalSize();
};

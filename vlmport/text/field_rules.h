#pragma once
// The value rules of the transfer text, shared by its reader and writers:
// integers, lengths scaled by the "__units" record, rotations with inverted
// sign, arc sweeps with the direction in the sign, and the kind word.
// Values that no design can hold raise CFileException::invalidFile.
#include <string_view>

#include "figura/angle.h"

namespace vlmport {

// A leading decimal number: optional sign, digits; reading stops at the
// first other byte and a token without digits reads as 0.
int ParseFileInt(std::string_view token);

// Design units per file unit for a "__units" value in metres per file unit.
double ScaleFromUnits(double metresPerUnit);
// A "__units" token read as a real number.
double ParseUnitsValue(std::string_view token);

// A file length in design units: rounded to the nearest, halves away from zero.
int ScaleLength(int fileValue, double scale);

// Rotations are whole degrees with the sign inverted against the design angle.
CAngle RotationFromFile(int fileValue);
int RotationToFile(CAngle angle);

struct ArcSweep {
    CAngle sweep;            // magnitude; 0 is a straight segment
    bool direction = false;  // the segment's arc direction flag

    friend bool operator==(const ArcSweep&, const ArcSweep&) = default;
};

// Translated files (and libraries) fold sweeps above 180 degrees and snap
// them to multiples of 45 degrees.
ArcSweep ArcSweepFromFile(int fileValue, bool translated);
int ArcSweepToFile(CAngle sweep, bool direction);

enum class TransferKind { Unknown, Pcb, Sch, Pic, Sic, Idx };

// The kind word of line 1: only its first three characters count, in any case.
TransferKind KindFromLine(std::string_view line);

}  // namespace vlmport

/*
 * Runs the same bytes through the results reader and the control-statement reader, then writes the
 * values out again. Results are not compared: an input fails only by a crash, a hang or an
 * escaping exception.
 */
#include "results_harness.h"

#include <string>

#include "result_import.h"
#include "simulation_settings.h"

namespace morvaleport::fuzz {

void ExerciseReaders(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)StartsWithElements(text);
    const ResultsRead read = ReadResults(text);
    for (const OverlayShape& s : read.shapes) (void)s.shape.Box();
    // Shared by both passes, so the second starts from what the first one read.
    SimulationValues values;
    for (bool metric : {true, false}) ReadControlStatements(text, values, SimulationStack{metric, true, true});
    (void)ControlStatements(values, SimulationStack{});
}

}  // namespace morvaleport::fuzz

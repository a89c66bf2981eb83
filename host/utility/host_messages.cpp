// The host's own message texts. The numbers are the host's; the texts are
// ours. Plug-ins with tables of their own register them when loaded.
#include "utility/messages.h"

#include <algorithm>

namespace host {

namespace {

// The texts are grouped by the part of the host that uses them, not by number: 8732 stands before
// 8707, and 20901 before 20000. HostMessages puts them in order, so a new entry can go in the
// group it belongs to. The number is what tells messages apart, not the text: "The design has no
// board outline." stands under both 8020 and 8616. A placeholder's digit names its argument, not
// its place in the sentence: 8024 shows %2 before %1. Changing the digits in a text therefore
// changes which argument appears where. Spaces and line breaks at the ends, as in 36008 and 36010,
// are part of the text.
const MessageEntry kHostMessages[] = {
    // Design defaults.
    {2059, "Default"},
    // Transfer-file exchange.
    {8001, "Net %1 is not in the design."},
    {8002, "Read router results"},
    {8005, "Importing design"},
    {8006, "Reading router results"},
    {8007, "Top Documentation"},
    {8008, "Bottom Documentation"},
    {8009, "Top Copper"},
    {8010, "Bottom Copper"},
    {8011, "Exporting design"},
    {8012, "Electrical"},
    {8013, "Importing library index"},
    {8014, "Importing library"},
    {8015, "The design has more than one board outline."},
    {8016, "Preview"},
    {8017, "Memory"},
    {8018, "Multi"},
    {8019, "The file is damaged: a section lacks its first keyword."},
    {8020, "The design has no board outline."},
    {8021, "The design has no area on its board."},
    {8022, "Change router settings"},
    {8023, "Component %1 was renamed to %2 because the name was used twice."},
    {8024, "Pin %2 of duplicated component %1 was connected to the first of its name; check it."},
    {8025, "Import report"},
    {8026, "Problems found while importing"},
    {8027, "Transfer file"},
    {8028, "Documentation"},
    {8029, "The file holds component names used more than once; they were renamed."},
    {8030, "Reference %1 of part %2 has no symbol to place."},
    {8031, "%1 is damaged at line %2."},
    {8032, "%1 ends early, after line %2."},
    {8033, "%1 cannot be written: %2"},
    {8034, "%1, line %2: %3 pin %4 is no pin of a component in the design."},
    {8035, "%1 cannot be read: its translator kortconv could not be started (%2)."},
    {8036, "%1 cannot be read: no private folder for its translation could be made in %2."},
    {8037, "%1, line %2: %3 reads as a gate of a component of another part; it keeps its own part, in component %4."},
    // A plug-in's entry point that stopped on an exception (utility/plugin_entry.h).
    {8099, "%1 stopped on an unexpected error: %2"},
    // Specctra interface.
    {8601, "No connection could be added for a wire of net %1."},
    {8602, "Specctra session import"},
    {8603, "Problems found while reading the session"},
    {8604, "Reading session file"},
    {8605, "Unknown resolution unit %1."},
    {8606, "A shape lacks its nested form."},
    {8607, "Pin reference %1 is not of the form COMPONENT-PIN."},
    {8608, "No component or free pad named %1."},
    {8609, "No pad style for via padstack %1."},
    {8610, "Net %1 not found."},
    {8611, "A net form was expected."},
    {8612, "Layer %1 not found."},
    {8613, "Component %1 has no pad of that pin number."},
    {8614, "The status file %1 does not exist."},
    {8616, "The design has no board outline."},
    {8617, "Specctra router settings"},
    {8618, "Via styles were added for the router."},
    {8619, "No pad style for padstack %1."},
    {8620, "No layer span from %1 to %2."},
    {8621, "Locate the router program"},
    {8622, "The router could not be started."},
    {8623, "No router program chosen; nothing was started."},
    {8660, "Copper tied to pad %1 could not be merged with the pad on layer %2; the padstack was written without it."},
    // The qrunner router's run: progress titles, errors and the report.
    {8701, "Fanout"},
    {8702, "Recorner"},
    {8706, "Starting the router"},
    {8732, "Bus routing"},
    {8733, "A router is running already."},
    {8734, "Routing statistics"},
    // The qrunner router's dialogs: cost levels, their command words, fanout directions.
    {8707, "Very high"},
    {8708, "High"},
    {8709, "Medium"},
    {8710, "Low"},
    {8711, "Free"},
    {8712, "Not set"},
    {8727, "forbidden"},
    {8728, "high"},
    {8729, "medium"},
    {8730, "low"},
    {8731, "free"},
    {8735, "In"},
    {8736, "Out"},
    {8737, "In and out"},
    {8741, "The design has no board outline: the router has nothing to route."},
    {8743, "A surface-mount component lies on a side that has no copper layer."},
    // Design database refusals.
    {20901, "Component %1 (%2) is not in the library."},
    {20902, "Symbol %1 of %2 is not in the design."},
    {20903, "A component named %1 exists already."},
    {20904, "The pad has no pad style."},
    {20905, "Net %1 has only one pin."},
    // Simulation interface: board file, settings, results, tool monitor.
    {20000, "Simulation results"},
    {20002, "Reading simulation results"},
    {20003, "Writing the simulation board file"},
    {20004, "The simulation takes at most a top and a bottom copper layer; this design uses other copper layers."},
    {20005, "MHz"},
    {20006, "kHz"},
    {20007, "Hz"},
    {20008, "Use mm"},
    {20009, "Use thou"},
    {20010, "The simulation settings file is invalid (error %1)."},
    {20011, "Cannot write %1: %2"},
    {36000, "Close"},
    {36001, "Cannot start %1."},
    {36002, "Components generated"},
    {36003, "Stop the simulation?"},
    {36004, "The simulation ended with exit code %1."},
    {36005, "Cannot open %1."},
    {36006, "The simulation reported a problem."},
    {36007, "The simulation's details file cannot be read."},
    {36008, "Simulation error "},
    {36009, "Simulation warning "},
    {36010, "\n\nGo on with the simulation?"},
    // The autorouter's run and dialogs.
    {22555, "Cleaning"},
    {22556, "Starting the router"},
    {22583, "A router is running already."},
    {22584, "Routing report"},
    {22593, "A surface-mount component lies on a side that has no copper layer."},
    {22594, "Pass"},
    {22595, "Routed length %1, %2 vias"},
    {22596, "%1 wires, length %2"},
    {22597, "%1 unrouted connections, length %2"},
    {22598, "45 degrees"},
    {22599, "90 degrees"},
    // Class-library data exchange.
    {61700, "Enter an integer."},
    {61701, "Enter a number."},
    {61702, "Enter an integer between %1 and %2."},
    {61703, "Enter a number between %1 and %2."},
    {61704, "Enter no more than %1 characters."},
    // The settings store and the data folders.
    {61720, "The settings file %1 cannot be read: %2. No settings are taken from it or stored in it."},
    {61721, "The settings were not stored in %1: %2"},
    {61722, "No settings are read or stored: no home folder is known for this user. Set HOST_SETTINGS to the settings file to use."},
    {61723, "No data folder: no home folder is known for this user. Set HOST_DATA_DIR to the folder to use."},
    {61724, "No settings are read or stored: %1. Set HOST_SETTINGS to the settings file to use."},
    {61725, "No data folder: %1. Set HOST_DATA_DIR to the folder to use."},
    {61726, "%1 is not used: %2. Set %3 to the folder to use."},
};

}  // namespace

// Gives the host's messages in ascending order of number, whatever order the source table has. The
// reference is to one vector shared by all callers, which is const and lasts until the program's
// static objects are destroyed, so pointers into it stay good while the program runs.
const std::vector<MessageEntry>& HostMessages() {
    // Built on the first call and kept for later ones. Being local to the function, it is ready
    // even for a caller that runs during static initialisation, as the hand-over at the end does;
    // C++ also has threads that arrive together wait until one of them has built it.
    static const std::vector<MessageEntry> table = [] {
        // The source array is const and cannot be sorted in place, so a copy is.
        std::vector<MessageEntry> sorted(std::begin(kHostMessages), std::end(kHostMessages));
        // Only the numbers are compared. With 8706, 8732, 8733, 8734, 8707 in the source, the
        // result runs 8706, 8707 and so on, with 8732 to 8734 after the lower numbers. The sort is
        // stable, so if a number were ever entered twice, the entry listed first would still come
        // first; a plain sort would leave their order open.
        std::stable_sort(sorted.begin(), sorted.end(), [](const MessageEntry& a, const MessageEntry& b) { return a.id < b.id; });
        return sorted;
    }();
    return table;
}

namespace {

// The class library looks messages up; the host's table is handed to it
// when libhost is loaded.
[[maybe_unused]] const bool kHostMessagesHandedOver = [] {
    // Runs as the initialiser of the constant, so no start-up code has to call it. The source
    // array is defined earlier in the same file and is therefore initialised before this reads it.
    const std::vector<MessageEntry>& table = HostMessages();
    // What is passed is a bare pointer and a count, which do not keep the entries alive by
    // themselves. They point into the static vector, not into a local copy, so they still hold
    // after this function returns. The count is of entries, not bytes.
    SetBaseMessages(table.data(), table.size());
    // The value carries no result; it only gives the constant something to be initialised with, so
    // that the call above is made. Nothing reads it, hence the maybe_unused mark. Removing the
    // constant as unused would remove the hand-over with it.
    return true;
}();

}  // namespace

}  // namespace host

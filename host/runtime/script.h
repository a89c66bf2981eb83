#pragma once
// Scripted answers for the headless host's modal user interface: what a
// dialog's controls are set to and which button is pressed, how message
// boxes are answered, and when a progress dialog's user asks to stop.
// A dialog without an answer keeps its defaults and is closed with OK.
#include <optional>
#include <string>
#include <vector>

#include "afx/basics.h"

namespace host {

struct ControlValue {
    // Select: a combo box entry (or list box line) by index; Drop: a file dropped on the
    // dialog (value: its path; the drops of one step arrive together, as one drop of several files).
    enum class Kind { Text, Check, Select, Drop };
    Kind kind;
    int id;
    std::string value;
};

// Set the values (each notifies the dialog as a user's change would), then press the button.
struct DialogStep {
    std::vector<ControlValue> values;
    int button = IDOK;
};

// The steps for one showing of a dialog, tried in order until the dialog closes.
using DialogAnswer = std::vector<DialogStep>;

// An item the user selected in the design before a command: a net or a
// part (component instance) by its name.
struct SelectedName {
    enum class Kind { Net, Part };
    Kind kind;
    std::string name;
};

class Script {
public:
    // Answers are queued per dialog template id and each is used by one showing.
    static void AnswerDialog(UINT templateId, DialogAnswer answer);
    static std::optional<DialogAnswer> TakeDialogAnswer(UINT templateId);

    // Queued answers for message boxes (IDOK, IDYES...); without one, the box's default button.
    static void AnswerMessageBox(int button);
    static std::optional<int> TakeMessageBoxAnswer();

    // The n-th progress-dialog cancel test from now (1 = the next) finds that the user asked to stop.
    static void CancelAtCheck(int n);
    // The n-th cancel test from now of a progress dialog that has shown a
    // title holding `title` is the user's stop (a stop aimed at one run,
    // whatever other progress dialogs check before it).
    static void CancelAtTitledCheck(int n, std::string title);
    // True when a title shown by a progress dialog aims a titled cancel at it.
    static bool IsCancelTitle(const char* title);
    // Called by every cancel test (`titled`: of a dialog a titled cancel
    // aims at); true when this is a scripted one.
    static bool CountCancelCheck(bool titled = false);

    // The items selected before the next design command; taking them clears them.
    static void SelectItem(SelectedName item);
    static std::vector<SelectedName> TakeSelection();

    static void Reset();

    // Reads answers in the text form described in `hostrun --help`:
    //   dialog ID / text ID VALUE / check ID 0|1|2 / select ID INDEX / press BUTTON
    //   drop PATH / messagebox BUTTON / cancel N / selected net|part NAME; '#' starts a comment line.
    // On a bad line nothing is loaded and *error names the line.
    static bool LoadAnswers(const std::string& text, std::string* error);
    static bool LoadAnswersFile(const std::string& path, std::string* error);
};

}  // namespace host

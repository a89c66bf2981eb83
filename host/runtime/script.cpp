/*
 * Holds the user's scripted behaviour in one process-wide state: queued dialog and message box
 * answers, two cancel countdowns and a list of selected items. Tests fill it through the setters,
 * or LoadAnswers parses a text into a separate state and merges that in once the whole text has
 * proved good. The host's user interface then consumes it through the Take methods and
 * CountCancelCheck, so an answer serves once, in the order queued. Reset drops whatever is left
 * over.
 */
#include "runtime/script.h"

#include <cerrno>
#include <charconv>
#include <deque>
#include <limits>
#include <map>
#include <sstream>

#include "utility/regular_file.h"
#include "utility/replacing_file.h"

namespace host {

namespace {

struct ScriptState {
    std::map<UINT, std::deque<DialogAnswer>> dialogs;
    std::deque<int> messageBoxes;
    // Counts down to the check that cancels; it is back at 0 once that check has happened, so a
    // scripted cancel fires once.
    int cancelCountdown = 0;  // 0: no cancel scripted
    // The same for the checks of progress dialogs that showed a title holding cancelTitle.
    int titledCancelCountdown = 0;
    std::string cancelTitle;
    std::vector<SelectedName> selection;
};

ScriptState& State() {
    static ScriptState state;
    return state;
}

bool ParseInt(std::string_view text, long long& value) {
    if (text.empty()) return false;
    // from_chars stops at the first character that is no digit, so "12x" converts to 12; comparing
    // end with the end of the text is what rejects it.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Ids, buttons and counts are ints: a larger number would wrap into another one.
    return ec == std::errc() && end == text.data() + text.size() && value >= std::numeric_limits<int>::min() &&
           value <= std::numeric_limits<int>::max();
}

std::string_view Trim(std::string_view text) {
    const char* blanks = " \t\r";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Splits off the first blank-separated word of text.
std::string_view NextWord(std::string_view& text) {
    // Both the word and the remainder come out trimmed, so callers can test rest.empty() for
    // "nothing more on this line". From "text 1010  two words" the first call returns "text" and
    // leaves "1010  two words". The views point into the caller's line and last only as long as it
    // does.
    text = Trim(text);
    size_t end = text.find_first_of(" \t");
    std::string_view word = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : Trim(text.substr(end));
    return word;
}

}  // namespace

void Script::AnswerDialog(UINT templateId, DialogAnswer answer) { State().dialogs[templateId].push_back(std::move(answer)); }

std::optional<DialogAnswer> Script::TakeDialogAnswer(UINT templateId) {
    auto it = State().dialogs.find(templateId);
    // A drained queue stays in the map, so an empty one means the same as no entry.
    if (it == State().dialogs.end() || it->second.empty()) return std::nullopt;
    DialogAnswer answer = std::move(it->second.front());
    it->second.pop_front();
    return answer;
}

void Script::AnswerMessageBox(int button) { State().messageBoxes.push_back(button); }

std::optional<int> Script::TakeMessageBoxAnswer() {
    if (State().messageBoxes.empty()) return std::nullopt;
    int answer = State().messageBoxes.front();
    State().messageBoxes.pop_front();
    return answer;
}

void Script::CancelAtCheck(int n) { State().cancelCountdown = n > 0 ? n : 0; }

void Script::CancelAtTitledCheck(int n, std::string title) {
    // An empty title would be found in every title, so it disarms the titled cancel instead of
    // aiming it at all progress dialogs.
    State().titledCancelCountdown = n > 0 && !title.empty() ? n : 0;
    State().cancelTitle = std::move(title);
}

bool Script::IsCancelTitle(const char* title) {
    const ScriptState& state = State();
    // Once the countdown has run out no title matches, so dialogs opened later are not aimed at.
    return state.titledCancelCountdown > 0 && title && std::string_view(title).find(state.cancelTitle) != std::string_view::npos;
}

bool Script::CountCancelCheck(bool titled) {
    // With a countdown of 3, the checks see 3 to 2, 2 to 1, then 1 to 0, and only the third
    // returns true; at 0 it stays put.
    auto countDown = [](int& countdown) { return countdown > 0 && --countdown == 0; };
    // Both countdowns run before the results are joined. Calling them inside the || would skip the
    // titled one whenever the plain one fires, and its cancel would come one check late.
    const bool plain = countDown(State().cancelCountdown);
    const bool aimed = titled && countDown(State().titledCancelCountdown);
    return plain || aimed;
}

void Script::SelectItem(SelectedName item) { State().selection.push_back(std::move(item)); }

std::vector<SelectedName> Script::TakeSelection() {
    std::vector<SelectedName> taken;
    // The swap hands over the list and leaves the stored one empty in one step, so the next
    // command starts without a selection.
    taken.swap(State().selection);
    return taken;
}

void Script::Reset() { State() = ScriptState(); }

bool Script::LoadAnswers(const std::string& text, std::string* error) {
    // Lines go into this local state, so a bad line can return at once and leave the live script
    // untouched.
    ScriptState parsed;
    // The queue of the dialog block being read, null outside one. Its last element is the answer
    // that steps are added to; the pointer stays good because inserting into a std::map does not
    // move its other elements.
    std::deque<DialogAnswer>* currentQueue = nullptr;
    DialogStep step;
    bool stepOpen = false;
    auto closeStep = [&]() {
        // A step with values but no press line is still stored, with the default button IDOK.
        // Resetting step afterwards keeps its values and button out of the next one.
        if (stepOpen && currentQueue) currentQueue->back().push_back(step);
        step = DialogStep();
        stepOpen = false;
    };

    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const char* why) {
        if (error) *error = "answers line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so the number in an error matches the line in
        // the file.
        ++lineNumber;
        std::string_view rest = Trim(line);
        if (rest.empty() || rest.front() == '#') continue;
        std::string_view word = NextWord(rest);
        long long number = 0;
        if (word == "dialog") {
            if (!ParseInt(NextWord(rest), number) || !rest.empty()) return fail("expected: dialog ID");
            // Must come before currentQueue changes, or an unfinished step would land in the new
            // dialog's answer.
            closeStep();
            currentQueue = &parsed.dialogs[static_cast<UINT>(number)];
            // Each dialog line starts a new answer, so two blocks with the same ID serve two
            // showings in turn. A block without steps queues an empty answer.
            currentQueue->emplace_back();
        } else if (word == "text" || word == "check" || word == "select") {
            if (!currentQueue) return fail("control value outside a dialog block");
            if (!ParseInt(NextWord(rest), number)) return fail("expected a control id");
            // The rest of the line is the value, inner blanks included; for text it may be empty.
            ControlValue value{ControlValue::Kind::Text, static_cast<int>(number), std::string(rest)};
            if (word != "text") {
                long long state = 0;
                if (!ParseInt(rest, state) || state < 0) return fail("expected a number after the control id");
                value.kind = word == "check" ? ControlValue::Kind::Check : ControlValue::Kind::Select;
            }
            step.values.push_back(std::move(value));
            stepOpen = true;
        } else if (word == "drop") {
            if (!currentQueue) return fail("drop outside a dialog block");
            if (rest.empty()) return fail("expected: drop PATH");
            step.values.push_back(ControlValue{ControlValue::Kind::Drop, 0, std::string(rest)});
            stepOpen = true;
        } else if (word == "press") {
            if (!currentQueue) return fail("press outside a dialog block");
            if (!ParseInt(NextWord(rest), number) || !rest.empty()) return fail("expected: press BUTTON");
            step.button = static_cast<int>(number);
            // Marks the step open even when no value came before, so a press on its own is stored
            // as a step too.
            stepOpen = true;
            closeStep();
        } else if (word == "messagebox") {
            if (!ParseInt(NextWord(rest), number) || !rest.empty()) return fail("expected: messagebox BUTTON");
            closeStep();
            // Ends the dialog block: a control or press line after this needs a new dialog line
            // first.
            currentQueue = nullptr;
            parsed.messageBoxes.push_back(static_cast<int>(number));
        } else if (word == "selected") {
            const std::string_view kind = NextWord(rest);
            if ((kind != "net" && kind != "part") || rest.empty()) return fail("expected: selected net|part NAME");
            closeStep();
            currentQueue = nullptr;
            parsed.selection.push_back(
                {kind == "net" ? SelectedName::Kind::Net : SelectedName::Kind::Part, std::string(rest)});
        } else if (word == "cancel") {
            if (!ParseInt(NextWord(rest), number) || number < 1) return fail("expected: cancel N (N >= 1)");
            // "cancel 2" sets the plain countdown, "cancel 2 titled Writing" the titled one with
            // the text "Writing". One text may set both; a repeated line of the same form replaces
            // the earlier one.
            if (!rest.empty()) {
                if (NextWord(rest) != "titled" || rest.empty()) return fail("expected: cancel N [titled TEXT]");
                parsed.titledCancelCountdown = static_cast<int>(number);
                parsed.cancelTitle = std::string(rest);
            } else {
                parsed.cancelCountdown = static_cast<int>(number);
            }
            closeStep();
            currentQueue = nullptr;
        } else {
            return fail("unknown word");
        }
    }
    // The text may end without a press line, which would otherwise lose the last step.
    closeStep();

    ScriptState& state = State();
    // Loaded answers queue up behind those already waiting, while a cancel replaces the pending
    // one of its form, and only if the text held one.
    for (auto& [id, answers] : parsed.dialogs)
        for (auto& answer : answers) state.dialogs[id].push_back(std::move(answer));
    for (int button : parsed.messageBoxes) state.messageBoxes.push_back(button);
    if (parsed.cancelCountdown) state.cancelCountdown = parsed.cancelCountdown;
    if (parsed.titledCancelCountdown) {
        state.titledCancelCountdown = parsed.titledCancelCountdown;
        state.cancelTitle = parsed.cancelTitle;
    }
    for (SelectedName& item : parsed.selection) state.selection.push_back(std::move(item));
    return true;
}

bool Script::LoadAnswersFile(const std::string& path, std::string* error) {
    // A fifo would hold the run up before it starts, a device read without end.
    std::string text;
    // The error text is taken from errno, so nothing that may change errno belongs between the
    // failed read and its use.
    if (!ReadRegularFile(path, text)) {
        if (error) *error = "cannot read answers file " + path + ": " + ReplacingFile::ErrorText(errno);
        return false;
    }
    return LoadAnswers(text, error);
}

}  // namespace host

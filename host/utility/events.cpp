/*
 * Appends each sent event to one process-wide list, which stays until it is cleared; sending calls
 * no listener.
 */
#include "utility/events.h"

namespace {

std::vector<host::SentEvent>& Sent() {
    static std::vector<host::SentEvent> events;
    return events;
}

}  // namespace

void CEvt::Send(const char* name, CObject* subject, long parameter) {
    // A null name is stored as empty, since std::string cannot take null.
    Sent().push_back(host::SentEvent{name ? name : "", subject, parameter});
}

namespace host {

const std::vector<SentEvent>& SentEvents() { return Sent(); }
void ClearSentEvents() { Sent().clear(); }

}  // namespace host

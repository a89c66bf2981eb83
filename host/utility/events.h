#pragma once
// CEvt: the host's named events, sent to whatever in the host listens for
// them (views redraw, lists refresh). The headless host has no listeners; it
// keeps what was sent so that tests and hostrun can see it.
#include <string>
#include <vector>

class CObject;

class CEvt {
public:
    static void Send(const char* name, CObject* subject, long parameter);
};

namespace host {

struct SentEvent {
    std::string name;
    const CObject* subject = nullptr;
    long parameter = 0;
};

// Every event sent since the last ClearSentEvents, in order.
const std::vector<SentEvent>& SentEvents();
void ClearSentEvents();

}  // namespace host

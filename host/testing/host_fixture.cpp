/*
 * Clears the static script and journal state before and after a test, and points the settings
 * store at a file in the fixture's own folder.
 */
#include "testing/host_fixture.h"

#include "runtime/journal.h"
#include "runtime/script.h"
#include "utility/events.h"
#include "utility/settings.h"

namespace host::testing {

HostTest::HostTest() {
    Script::Reset();
    Journal::Clear();
    Journal::SetEcho(nullptr);
    ClearSentEvents();
    SettingsStore::Instance().UseFile((m_temp.Path() / "settings.ini").string());
}

HostTest::~HostTest() {
    Script::Reset();
    Journal::Clear();
}

}  // namespace host::testing

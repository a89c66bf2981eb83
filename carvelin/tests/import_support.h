#pragma once
// Shared steps of the importer's tests: write a built file into the test's
// folder and import it into a new design the way the host does.
#include <memory>
#include <string>

#include "design/design.h"
#include "testing/host_fixture.h"

namespace carvelin::testing {

struct ImportOutcome {
    bool valid = false;
    int result = 0;
    std::unique_ptr<CDesign> design;
};

class CarvelinTest : public host::testing::HostTest {
protected:
    // The plug-in's messages, as its loading would register them.
    CarvelinTest();
    ~CarvelinTest() override;

    // Writes the bytes under the name and returns the path.
    std::string WriteFile(const std::string& name, const std::string& bytes);
    // The validity test, then an import into a new design of the kind the
    // test named (a PCB when it named none).
    ImportOutcome ImportBytes(const std::string& bytes, const std::string& name = "board.pcb",
                              bool componentsOnly = false);
    void SetPreference(const char* name, const char* value);
};

}  // namespace carvelin::testing

#pragma once
// Base fixture for tests of the headless host: a scratch folder, a settings
// file of its own, and no scripted answers or recorded messages left over
// from another test.
#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace host::testing {

class HostTest : public ::testing::Test {
protected:
    HostTest();
    ~HostTest() override;

    TempDir m_temp;
};

}  // namespace host::testing

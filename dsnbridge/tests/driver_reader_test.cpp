// The session reader as an autorouter driver uses it: linked from the
// plug-in's shared library, built on the stack, status file off, the
// AutoRouter's variant and the driver's slot of protected connections.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "design/design.h"
#include "dsnbridge/restore_specctra.h"
#include "session_fixture.h"
#include "testing/design_builder.h"
#include "testing/host_fixture.h"

namespace {

class DriverReaderTest : public host::testing::HostTest {};

TEST_F(DriverReaderTest, ADriverReadsTheRoutesBackThroughTheExportedClass) {
    host::testing::DesignBuilder b = host::testing::DesignBuilder::Pcb();
    b.RowSymbol("RES", 2, 25400);
    b.Part("R", "RES");
    b.Place("R1", "R", CPoint(0, 0));
    b.Place("R2", "R", CPoint(0, 50800));
    CNet* net = b.Net("N", {{"R1", 1}, {"R2", 1}});
    dsntest::SessionSpec spec;
    spec.unit = "mm";
    spec.routesFile = true;
    // The AutoRouter's ends lie a few units off the pins.
    spec.nets = {dsntest::SessionNet{"N", {dsntest::SessionWire{"Top", 2540, {CPoint(4, 0), CPoint(0, 50796)}, ""}}, {}}};
    const std::string path = m_temp.File("routes.rte").str();
    std::ofstream(path) << dsntest::WriteSession(spec);

    int slot = CWorkspace::Allocate(nullptr, 0);
    CRestoreSpecctra reader;
    reader.SetViewStatusFile(false);
    reader.SetRouterType(RouterTypeAutoRouter);
    reader.SetUnrouteIgnoreWorkspace(slot);
    EXPECT_EQ(reader.GetRouterType(), RouterTypeAutoRouter);
    ASSERT_EQ(reader.Restore(path.c_str(), &b.Design()), ConduixCompleted) << dsntest::ShownReports();
    EXPECT_EQ(net->CountTracks(), 1);
    EXPECT_EQ(net->CountConnections(), 1);
    EXPECT_EQ(CRestoreSpecctra::UnscrambleName("R#0501#051"), "R(1)");
    CWorkspace::Free(slot);
}

}  // namespace

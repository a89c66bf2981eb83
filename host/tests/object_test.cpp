/*
 * Checks run-time class queries on a small tree, CRoundThing under CShapeThing with COtherThing
 * beside them, all rooted in CObject.
 */
#include <gtest/gtest.h>

#include "afx/object.h"

namespace {

class CShapeThing : public CObject {
    DECLARE_RUNTIME_CLASS(CShapeThing)
};
class CRoundThing : public CShapeThing {
    DECLARE_RUNTIME_CLASS(CRoundThing)
};
class COtherThing : public CObject {
    DECLARE_RUNTIME_CLASS(COtherThing)
};

IMPLEMENT_RUNTIME_CLASS(CShapeThing, CObject)
IMPLEMENT_RUNTIME_CLASS(CRoundThing, CShapeThing)
IMPLEMENT_RUNTIME_CLASS(COtherThing, CObject)

}  // namespace

TEST(RuntimeClassTest, IsKindOfAcceptsTheClassAndItsBasesOnly) {
    CRoundThing round;
    // Asking through a base reference makes the answers depend on the object's own class, not the
    // declared type.
    const CObject& object = round;
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CRoundThing)));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CShapeThing)));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(object.IsKindOf(RUNTIME_CLASS(COtherThing)));
    CShapeThing plain;
    COtherThing other;
    EXPECT_FALSE(other.IsKindOf(RUNTIME_CLASS(CShapeThing)));
    // Kinship runs upwards: a CShapeThing is not a CRoundThing, though the reverse holds above.
    EXPECT_FALSE(plain.IsKindOf(RUNTIME_CLASS(CRoundThing)));
    EXPECT_STREQ(object.GetRuntimeClass()->m_lpszClassName, "CRoundThing");
}

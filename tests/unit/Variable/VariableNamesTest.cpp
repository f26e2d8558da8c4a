/*
 * Checks the mapping between variable names and ids in both directions. A built-in name has its
 * registry index as id, while a new user name gets the next number from VARIABLE_USER_BASE up. The
 * fixture frees only the built-in names after each test, so user ids are compared with one taken
 * at run time.
 */
#include <gtest/gtest.h>

#include <string>

#include "Files/Variable/Variable_BuiltIn.h"
#include "Files/Variable/Variable_Names.h"

namespace {

class VariableNames : public ::testing::Test {
protected:
    void TearDown() override { Variable_FreeBuiltIns(); }
};

TEST_F(VariableNames, UserIdsFollowFirstRequestAndRepeatNamesKeepTheirId) {
    int32_t first = Variable_GetId("names_test_alpha");
    ASSERT_GE(first, VARIABLE_USER_BASE);
    EXPECT_EQ(Variable_GetId("names_test_beta"), first + 1);
    EXPECT_EQ(Variable_GetId("names_test_alpha"), first);
    EXPECT_EQ(Variable_GetId("Names_Test_Alpha"), first + 2);  // case matters
    EXPECT_EQ(Variable_AddUser("names_test_beta"), first + 1);
    EXPECT_EQ(Variable_FindUser("names_test_beta"), first + 1);
    // Variable_FindUser only looks up: unlike Variable_GetId, it gives an unknown name no id.
    EXPECT_EQ(Variable_FindUser("names_test_never_seen"), -1);
    EXPECT_STREQ(Variable_GetName(first + 2), "Names_Test_Alpha");
}

TEST_F(VariableNames, BuiltInNamesTakeTheirRegistryIndex) {
    Variable_AddBuiltIn("x", nullptr, nullptr);
    Variable_AddBuiltIn("y", nullptr, nullptr);
    EXPECT_EQ(Variable_GetId("y"), 1);
    EXPECT_EQ(Variable_GetId("x"), 0);
    EXPECT_EQ(Variable_FindUser("y"), -1);  // built-in names are not user names
    EXPECT_STREQ(Variable_GetName(1), "y");
}

TEST_F(VariableNames, IdsOutsideTheTablesHaveFixedNames) {
    int32_t last = Variable_GetId("names_test_last");
    EXPECT_STREQ(Variable_GetName(99999), "<unknown built-in variable>");
    EXPECT_STREQ(Variable_GetName(-1), "<unknown built-in variable>");
    // The newest user id is last, so last + 1 is the first one not given out.
    EXPECT_STREQ(Variable_GetName(last + 1), "<unknown variable>");
    EXPECT_STREQ(Variable_GetName(last), "names_test_last");
}

TEST_F(VariableNames, TheFiveHundredAndFirstBuiltInIsDropped) {
    for (int i = 0; i < BUILTIN_VARIABLE_MAX; ++i)
        Variable_AddBuiltIn(("builtin_" + std::to_string(i)).c_str(), nullptr, nullptr);
    Variable_AddBuiltIn("one_too_many", nullptr, nullptr);
    // The accepted names fill indices 0 to 499, and the extra one must leave the last of them in
    // place.
    EXPECT_EQ(Variable_FindBuiltIn("builtin_499"), 499);
    EXPECT_EQ(Variable_FindBuiltIn("one_too_many"), -1);
}

}  // namespace

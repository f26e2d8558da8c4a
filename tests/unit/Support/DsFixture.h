#pragma once
// Containers made by a test are destroyed with the handle tables when it ends; the comparison
// precision goes back to its start value.
#include <gtest/gtest.h>

#include <string>

#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_Value.h"
#include "Files/Support/Support_CRC32.h"
#include "unit/Function/FunctionFixture.h"

class DsTest : public ::testing::Test {
protected:
    void SetUp() override { CRC32_Init(); }
    void TearDown() override {
        DS_FreeAll();
        DS_SetPrecision(1e-08);
    }
};

// A readable form of a stored value: reals as numbers, texts quoted.
inline std::string Show(const ScriptValue& value) {
    if (value.Kind() == VALUE_STRING) return std::string("\"") + (value.str ? value.str : "<null>") + "\"";
    if (value.Kind() == VALUE_REAL) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value.real);
        return text;
    }
    return "<kind " + std::to_string(value.Kind()) + ">";
}

#pragma once
// The file group of built-ins called as game code calls them, in a private save area and game
// folder, with Python making the files the tests read.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_File.h"
#include "FunctionFixture.h"
#include "unit/IO/SaveAreaFixture.h"

class FileBuiltins : public BuiltinTest, public SaveArea {
protected:
    FileBuiltins() : BuiltinTest({InitFileFunctions}) {}
    void SetUp() override {
        BuiltinTest::SetUp();
        Code_ShowErrors = false;
        Open();
    }
    void TearDown() override {
        File_CloseAll();
        Ini_CloseAtExit();
        Registry_Clear();
        Close();
        Code_ShowErrors = true;
        BuiltinTest::TearDown();
    }
    // Runs the Python program with the current folder at the test's root; true when it succeeded.
    bool Python(const std::string& program) {
        std::string script = Root() + "script.py";
        Write(script, program);
        std::string command = "cd '" + Root() + "' && python3 script.py";
        return std::system(command.c_str()) == 0;
    }
    // The debug console and the error reports a call writes.
    std::string Printed(const char* name, std::initializer_list<ScriptValue> args) {
        return Console([&] { Call(name, args); });
    }
};
